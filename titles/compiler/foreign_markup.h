// Text of other dictionary programs turned into entry markup
// (richtext/markup.h): plain text, Pango markup and HTML (one tag reader
// serves both, and the XML of XDXF articles too).
//
// Bold, italic, underline and colours become the markup's styles, line
// breaks and block elements become <br>, and a link to another headword
// ("bword://word", or a bare word as the target) becomes a jump when the
// lookup finds that headword; other links, pictures, scripts and unknown
// tags leave only their text. Styles that the text leaves open are closed at
// its end, so a piece of text never changes what follows it. The output is
// always well-formed entry markup, whatever the input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace oru::titlec {

// Topic number of a headword; -1 when there is none.
using HeadwordLookup = std::function<int64_t(std::string_view headword)>;

enum class ForeignText {
  kPlain,  // text; line breaks kept
  kPango,  // Pango markup: text with tags; line breaks kept
  kHtml,   // HTML: white space runs are one space; <br> and blocks break lines
  kXdxf,   // XDXF article: like HTML, with <k>, <c c="...">, <kref> and <ex>
};

// The entry markup of text of the given kind. Line breaks at the start and
// the end are left out.
std::string foreignToMarkup(std::string_view text, ForeignText kind,
                            const HeadwordLookup& lookup = {});

// A colour as HTML and Pango write it ("#rgb", "#rrggbb", or a common name
// such as "red", "darkblue"; any case) as 0xRRGGBB; -1 when not understood.
int64_t parseColour(std::string_view text);

}  // namespace oru::titlec
