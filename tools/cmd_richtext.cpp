// oru6-tool commands for RTF entry bodies: plain text, and a normalising
// rewrite (read into the document model, write again).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "richtext/rtf.h"

namespace {

// The contents of path ("-" for standard input); false if it cannot be read.
bool slurp(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

int runRtfText(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool rtf-text FILE|-\n");
    return 2;
  }
  std::string rtf;
  if (!slurp(args[0], rtf)) {
    std::fprintf(stderr, "rtf-text: cannot read %s\n", args[0].c_str());
    return 1;
  }
  oru::rtf::Document doc;
  std::string error;
  if (!oru::rtf::read(rtf, doc, &error)) {
    std::fprintf(stderr, "rtf-text: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  std::cout << oru::rtf::toPlainText(doc) << '\n';
  return 0;
}

int runRtfRewrite(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: oru6-tool rtf-rewrite FILE|- > OUT.rtf\n");
    return 2;
  }
  std::string rtf;
  if (!slurp(args[0], rtf)) {
    std::fprintf(stderr, "rtf-rewrite: cannot read %s\n", args[0].c_str());
    return 1;
  }
  oru::rtf::Document doc;
  std::string error;
  if (!oru::rtf::read(rtf, doc, &error)) {
    std::fprintf(stderr, "rtf-rewrite: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  std::cout << oru::rtf::write(doc);
  return 0;
}

const oru::tool::ToolCommand rtfText(
    "rtf-text", "rtf-text FILE|-", "print the plain text of an RTF document (paragraphs as lines)",
    runRtfText);
const oru::tool::ToolCommand rtfRewrite(
    "rtf-rewrite", "rtf-rewrite FILE|-",
    "read an RTF document and write it again as this program writes RTF", runRtfRewrite);

}  // namespace
