// The RTF framing of entries (user-dictionary entries, title topics) and the
// conversion of entry markup (richtext/markup.h) to RTF.
#pragma once

#include <string>
#include <string_view>

namespace oru {

// The RTF text that opens every converted entry (329 characters): font table
// (font 4 "Oru Normal", charset 238; font 5 "Oru Symbol", charset 2) and
// colour table (0 black, 1 blue), each line ended by CR LF.
const std::string& getRTFPrefix();

// The RTF text that closes every converted entry: "\par }".
const std::string& getRTFSuffix();

// The body of a new, empty entry:
// "\deflang1029\pard\li142\plain\lang1024\f4\fs20\cf0 " (trailing space).
const std::string& getRTFEmptyText();

// A character format run: "\plain\lang1024\f" + (symbol ? "5" : "4") +
// "\fs20\cf" + colour + (bold ? "\b" : "") + (italic ? "\i" : "") +
// (underline ? "\ul" : "").
std::string rtfCharFormat(bool symbol, int colour, bool bold, bool italic, bool underline = false);

// Converts entry markup (UTF-8, richtext/markup.h) to a complete RTF
// document framed by rtfPrefix and rtfSuffix. "<b>" "</b>" "<i>" "</i>"
// "<blue>" "</blue>" switch bold, italic and blue, "<u>" "</u>" underline;
// "<color RRGGBB>" "</color>" switch a colour, which is added to the colour
// table of rtfPrefix after its own entries (at most 200 distinct colours,
// further ones show blue; without a colour table in rtfPrefix every colour
// shows blue); "<br>" is a paragraph
// break; "<S1>" .. "<S5>" give one symbol-font character (, ! " # $) in the
// current colour; other tags, jump tags too, produce nothing (link texts are
// plain text); a backslash takes the next character literally. The text
// starts bold, black, not italic; a format change is written just before the
// next piece of output, so tags at the end produce nothing.
// Characters of windows-1250 above 127 become "\'hh" (lower-case hex); other
// non-ASCII characters become "\uN?" (UTF-16 units, signed); an ill-formed
// UTF-8 sequence is one U+FFFD. A '<' without a closing '>' is literal text.
// The RTF specials '\', '{' and '}' of the text are escaped so they cannot
// break the document. No length limit.
std::string markupToRtf(std::string_view markup, std::string_view rtfPrefix,
                        std::string_view rtfSuffix);

}  // namespace oru
