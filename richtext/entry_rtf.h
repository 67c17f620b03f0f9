// The RTF of an entry body as the entry editor stores it: a document framed
// by the entry prefix and suffix of richtext/markup_rtf.h, in the fonts and
// colours that the prefix declares.
#pragma once

#include <string>

#include "richtext/document.h"

namespace oru::rtf {

// Writes document as getRTFPrefix() + "\deflang1029" + the paragraphs +
// getRTFSuffix(). Paragraphs are "\pard" with alignment and "\liN", separated
// by "\par "; the suffix's "\par" ends the last one. Runs are
// "\plain\lang1024\fN\fsN\cfN" with "\b", "\i", "\ul" as set.
//
// Fonts are those of the prefix's font table, found by family (ignoring
// case): "Oru Normal" f4, "Oru Symbol" f5, "Symbol" f1, "MS Sans Serif" f0,
// "System" f2, "MS Shell Dlg" f3. Any other family (or none) becomes the
// dictionary font "Oru Normal" (f4), any other symbol font (charset 2)
// "Symbol" (f1).
//
// Colours: the automatic colour and black are \cf0, blue (0, 0, 255) \cf1, as
// the prefix declares them. When the document uses further colours, they
// are appended to the prefix's colour table (from \cf2 on); the text then
// differs from the prefix only inside that table. Without them it begins
// with the exact prefix.
//
// Text: in the symbol fonts glyph codes 0x80-0xFF as "\'hh"; in the others
// characters of the font's code page (windows-1250 for the Central European
// fonts, windows-1252 for "MS Sans Serif") as "\'hh", other non-ASCII
// characters as "\uN?"; '\n' as "\line", '\t' as "\tab"; '\', '{', '}'
// escaped; other control characters dropped. Links are written as their
// text.
//
// An empty document gives prefix + getRTFEmptyText() + suffix. read() of the
// result gives back the document with each run's font as written above and
// the automatic colour as black.
std::string writeEntryRtf(const Document& document);

// The entry body that holds first and then second, one paragraph break
// between them, written as writeEntryRtf writes (so framed by the entry
// prefix and suffix whatever framing the two had). A text that is not RTF
// counts as plain text.
std::string appendEntryRtf(const std::string& first, const std::string& second);

}  // namespace oru::rtf
