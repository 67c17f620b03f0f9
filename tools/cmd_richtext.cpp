// oru6-tool commands for RTF entry bodies: plain text, and a normalising
// rewrite (read into the document model, write again).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "richtext/rtf.h"

namespace {

// RTF entry bodies are small; a larger input is refused, not read whole.
constexpr uint64_t kMaxRtfBytes = uint64_t{64} << 20;

// The input is FILE, or standard input for "-", read through readInput within kMaxRtfBytes. A read
// failure and a parse failure are reported separately, and only the parse failure names the input;
// the exit status is 2 for bad usage and 1 for a failure.
int runRtfText(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool rtf-text FILE|-\n");
    return 2;
  }
  std::string rtf, error;
  if (!oru::tool::readInput(args[0], kMaxRtfBytes, rtf, error)) {
    std::fprintf(stderr, "rtf-text: %s\n", error.c_str());
    return 1;
  }
  oru::rtf::Document doc;
  if (!oru::rtf::read(rtf, doc, &error)) {
    std::fprintf(stderr, "rtf-text: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // A single newline is added after the plain text.
  std::cout << oru::rtf::toPlainText(doc) << '\n';
  return 0;
}

int runRtfRewrite(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool rtf-rewrite FILE|- > OUT.rtf\n");
    return 2;
  }
  std::string rtf, error;
  if (!oru::tool::readInput(args[0], kMaxRtfBytes, rtf, error)) {
    std::fprintf(stderr, "rtf-rewrite: %s\n", error.c_str());
    return 1;
  }
  oru::rtf::Document doc;
  if (!oru::rtf::read(rtf, doc, &error)) {
    std::fprintf(stderr, "rtf-rewrite: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // The output is exactly what rtf::write produces from the parsed model, with nothing appended,
  // so a document read and written again comes out in this program's own RTF form.
  std::cout << oru::rtf::write(doc);
  return 0;
}

// The fifth argument is extra help text; its 64 MiB is kMaxRtfBytes, which is 64 << 20 bytes.
const oru::tool::ToolCommand rtfText(
    "rtf-text", "rtf-text FILE|-", "print the plain text of an RTF document (paragraphs as lines)",
    runRtfText, "Reads at most 64 MiB (FILE or standard input); devices and FIFOs are refused.");
const oru::tool::ToolCommand rtfRewrite(
    "rtf-rewrite", "rtf-rewrite FILE|-",
    "read an RTF document and write it again as this program writes RTF", runRtfRewrite,
    "Reads at most 64 MiB (FILE or standard input); devices and FIFOs are refused.");

}  // namespace
