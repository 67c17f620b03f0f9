// Reading and writing RTF documents (entry bodies, Zoruvur bodies) through
// the document model of richtext/document.h. Reentrant; no exceptions.
#pragma once

#include <string>
#include <string_view>

#include "richtext/document.h"

namespace oru::rtf {

// Reads an RTF document into out (out is replaced). Returns true on success.
// Returns false, with out empty and a one-line reason in *error (if error is
// not null), when the text does not begin with "{\rtf" (leading white space
// allowed) or when the document would grow beyond about 64 times the size of
// the input (a guard against hostile input; real documents stay far below).
// Damaged input is read as far as it makes sense: unknown control words are
// ignored, a missing closing brace ends the document at the end of the text,
// text after the document's closing brace is ignored, groups nested deeper
// than kMaxGroupDepth share the state of the deepest group. The result is
// normalized (see normalize()): no empty runs, no equal neighbouring runs.
[[nodiscard]] bool read(std::string_view rtf, Document& out, std::string* error = nullptr);

// Writes document as an RTF document (ASCII only): a font table of the fonts
// that runs use, a colour table of their explicit colours, then each
// paragraph ended by \par. Characters above U+007F are written as \uN with a
// one-byte fallback in the code page of the run's font ("?" where that page
// has no such character); symbol-font glyph codes U+0080-U+00FF as \'hh.
// read(write(d)) == d for every document that read() produces, and for any
// normalized document whose texts hold no control characters except '\n' and
// '\t', whose font families have no surrounding white space and at most 255
// bytes, whose links are at most kMaxLinkBytes long, and whose sizes and
// indents lie within the ranges read() keeps (see docs/richtext.md).
std::string write(const Document& document);

// The plain text of an RTF document: the same as toPlainText() of what read()
// gives, but faster, as no document is built. Empty when the text does not
// begin with "{\rtf". (Plain text cannot outgrow its input much: the size
// guard of read() does not apply.)
std::string rtfToPlainText(std::string_view rtf);

// Limits that read() applies.
inline constexpr int kMaxGroupDepth = 512;
inline constexpr std::size_t kMaxFontNameBytes = 255;
inline constexpr std::size_t kMaxLinkBytes = 4096;
inline constexpr int kMaxSizeHalfPoints = 3276;  // 1638 pt
inline constexpr int kMaxIndentTwips = 31680;    // 22 inches, either sign

}  // namespace oru::rtf
