// Titles from StarDict dictionaries: one topic per headword.
#pragma once

#include <string>

#include "formats/stardict/stardict.h"
#include "titles/compiler/title_writer.h"

namespace oru {

// Compiles dict into a title at outPath:
//  - info.txt: the names from dict's languages ("Anglicko-český slovník
//    NAME"), or the book name when they are not known; source and dest
//    languages; author, e-mail, web, version and the year of the date from
//    the information file, the copyright line of its description; the
//    description also as the attached file "database-info.txt";
//  - one topic per headword: the headword (bold, blue), then each entry
//    (numbered when there are several): a phonetic field in brackets, plain
//    and locale text as it is, Pango markup and HTML with their bold,
//    italic, underline, colours and line breaks, XDXF as text with its
//    styles, links to headwords (and synonyms) as jumps; every other text
//    type as plain text; pictures, sounds and other binary fields left out;
//  - keyword index "0": every headword and every synonym (leading to its
//    headword's topic).
// Topics go to the file as they are made. Returns 0, or 1 with error set
// ("cancelled" when options.cancelled stopped it). options.progress gets
// (topics written, total).
int compileStarDictTitle(const stardict::Dictionary& dict, const std::string& outPath,
                         std::string& error, const titlec::WriteOptions& options);

namespace titlec {
// The markup of one entry's fields, links resolved by lookup (for tests).
std::string starDictEntryMarkup(const std::vector<stardict::Field>& fields,
                                const std::function<int64_t(std::string_view)>& lookup);
}  // namespace titlec

}  // namespace oru
