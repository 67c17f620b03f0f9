// The RTF reader and writer on arbitrary bytes: no crash, no unbounded memory,
// and for whatever the reader accepts: the fast plain-text extraction agrees
// with the document, and writing the document and reading it back gives the
// same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "richtext/rtf.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void roundTrip(std::string_view input) {
  oru::rtf::Document doc;
  const bool ok = oru::rtf::read(input, doc, nullptr);
  const std::string plain = oru::rtf::rtfToPlainText(input);
  if (!ok) {
    check(doc.paragraphs.empty());
    return;
  }
  check(plain == oru::rtf::toPlainText(doc));
  const std::string written = oru::rtf::write(doc);
  oru::rtf::Document back;
  check(oru::rtf::read(written, back, nullptr));
  check(back == doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  roundTrip(input);
  // Most mutations lose the "{\rtf" header; read them as a document body too.
  if (input.substr(0, 5) != "{\\rtf") roundTrip("{\\rtf1 " + std::string(input));
  return 0;
}
