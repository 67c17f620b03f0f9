// Helpers shared by the richtext tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "richtext/document.h"

namespace oru::rtf::rtftest {

inline std::string readData(const std::string& name) {
  // ORU_SOURCE_DIR locates the source tree. The file is read in binary mode so its line ends reach
  // the reader unchanged.
  std::ifstream in(std::string(ORU_SOURCE_DIR) + "/richtext/tests/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A run; flags holds 'b', 'i', 'u' for bold, italic, underline.
inline Run run(std::string text, Font font, int size, std::optional<Color> color,
               std::string_view flags = "", std::string link = {}) {
  Run r;
  r.text = std::move(text);
  r.format.font = std::move(font);
  r.format.sizeHalfPoints = size;
  r.format.color = color;
  // Each flag letter is looked up on its own, so order and repeats do not matter and other letters
  // are ignored.
  r.format.bold = flags.find('b') != std::string_view::npos;
  r.format.italic = flags.find('i') != std::string_view::npos;
  r.format.underline = flags.find('u') != std::string_view::npos;
  r.link = std::move(link);
  return r;
}

inline Paragraph para(std::vector<Run> runs, Alignment alignment = Alignment::Left,
                      int indent = 0) {
  // The paragraph's fields are filled in order: alignment, left indent in twips, then runs.
  return Paragraph{alignment, indent, std::move(runs)};
}

// A readable dump for failure messages.
inline std::string dump(const Document& d) {
  std::ostringstream s;
  for (const Paragraph& p : d.paragraphs) {
    // The alignment is printed as its enum's integer value.
    s << "P(align=" << static_cast<int>(p.alignment) << " li=" << p.leftIndentTwips << ")\n";
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      s << "  [" << r.text << "] font=" << f.font.family << "/" << f.font.charset
        << " fs=" << f.sizeHalfPoints << (f.bold ? " b" : "") << (f.italic ? " i" : "")
        << (f.underline ? " u" : "");
      // The colour is printed only when set. Without it the run uses the automatic colour, written
      // as std::nullopt in the tests.
      if (f.color)
        s << " rgb=" << int(f.color->red) << "," << int(f.color->green) << ","
          << int(f.color->blue);
      if (!r.link.empty()) s << " link=" << r.link;
      s << "\n";
    }
  }
  return s.str();
}

}  // namespace oru::rtf::rtftest
