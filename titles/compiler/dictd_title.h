// Titles from dictd dictionaries: the dictionary as it is (one topic per
// headword) and the dictionary turned round (one topic per translation).
//
// Test data: the CTest fixture "freedict_titles" (titles/compiler/tests)
// builds ${PROJECT_BINARY_DIR}/testdata/freedict-eng-ces.m14 and
// ${PROJECT_BINARY_DIR}/testdata/freedict-ces-eng.m14 from the Debian package
// dict-freedict-eng-ces; tests that need them declare
// FIXTURES_REQUIRED freedict_titles.
#pragma once

#include <string>

#include "formats/dictd/dictd.h"
#include "titles/compiler/title_writer.h"

namespace oru {

// Compiles dict into a title at outPath:
//  - info.txt from the database name and the 00-database-* entries (titles
//    in Czech and English built from the languages, e.g. eng-ces ->
//    "Anglicko-český slovník" / "English-Czech dictionary", or from the
//    database's short description when the languages are not known; source
//    and dest languages; copyright, author, version, year, web and e-mail
//    taken from the database description where it states them); the whole
//    description also as the attached file "database-info.txt";
//  - one topic per headword: the headword (bold, blue), then each
//    definition (numbered when there are several), its grammar tags such as
//    <n> in italics; a cross-reference {WORD}, {en WORD} or {en;cz WORD}
//    that names an existing headword (spelt exactly so, else apart from
//    case) becomes a jump to it;
//  - keyword index "0": every headword, and the index's own forms of it that
//    differ from it only by punctuation and case ("southeast" for
//    "south-east"), so that they are found as typed.
// Topics go to the file as they are made; the dictionary's text is never
// held twice. The same dict always gives the same bytes. Returns 0, or 1 with
// error set. options.progress gets (topics written, total).
int compileDictdTitle(const dictd::Dictionary& dict, const std::string& outPath, std::string& error,
                      const titlec::WriteOptions& options);

// Compiles dict turned round: every translation of every definition (split at
// ',' and ';', labels such as "[eko]" and parenthesised remarks left out)
// becomes a keyword of its own topic listing the headwords it translates,
// with their grammar tags. The title's source language is dict's target
// language (so a Czech result sorts by the Czech rules). Returns 0, or 1 with
// error set (also when the dictionary yields no translations).
int compileInvertedDictdTitle(const dictd::Dictionary& dict, const std::string& outPath,
                              std::string& error, const titlec::WriteOptions& options);

namespace titlec {
// The sources the two functions above write, held whole (for tests).
bool dictdTitleSource(const dictd::Dictionary& dict, TitleSource& source, std::string& error);
bool invertedDictdTitleSource(const dictd::Dictionary& dict, TitleSource& source,
                              std::string& error);
}  // namespace titlec

}  // namespace oru
