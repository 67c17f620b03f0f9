/*
 * Converts between the document model and plain text and tidies runs. toPlainText joins run texts
 * by paragraph, fromPlainText splits lines into one-run paragraphs, and normalize merges runs in
 * place.
 */
#include "richtext/document.h"

#include "lang/utf8.h"

namespace oru::rtf {

std::string toPlainText(const Document& document) {
  std::string out;
  for (std::size_t k = 0; k < document.paragraphs.size(); ++k) {
    if (k > 0) out.push_back('\n');
    for (const Run& r : document.paragraphs[k].runs) out += r.text;
  }
  return out;
}

Document fromPlainText(std::string_view text, const CharFormat& format) {
  Document doc;
  std::string line;
  // Moves the gathered line into a new paragraph; an empty line yields a paragraph with no runs.
  const auto endLine = [&] {
    Paragraph p;
    if (!line.empty()) p.runs.push_back(Run{std::move(line), format, {}});
    doc.paragraphs.push_back(std::move(p));
    line.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      ++i;
      // A CR followed directly by LF is one line end, so "a\r\nb" gives two paragraphs, not three.
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      endLine();
      continue;
    }
    const char32_t cp = utf8::next(text, i);
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) continue;
    utf8::append(line, cp);
  }
  // Only a non-empty last line is closed here; text that ends in a line break already closed its
  // last paragraph.
  if (!line.empty()) endLine();
  return doc;
}

void normalize(Document& document) {
  for (Paragraph& p : document.paragraphs) {
    std::vector<Run> runs;
    runs.reserve(p.runs.size());
    for (Run& r : p.runs) {
      if (r.text.empty()) continue;
      // Only the last kept run is compared, so equal runs with a different run between them stay
      // apart.
      if (!runs.empty() && runs.back().format == r.format && runs.back().link == r.link) {
        runs.back().text += r.text;
      } else {
        runs.push_back(std::move(r));
      }
    }
    p.runs = std::move(runs);
  }
}

}  // namespace oru::rtf
