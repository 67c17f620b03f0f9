// RTF on the look-up path: every shown user-dictionary entry is read from RTF
// (on each keystroke once the views show them), its plain text feeds copying
// and searching, and the editor writes it back.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "richtext/rtf.h"

namespace {

// An entry body of about 2 KB as the user-dictionary framing writes it: the
// six-font prefix, Czech text as \'hh escapes, a format run every few words.
std::string entry2k() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans "
      "Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
      "{\\f2\\fswiss\\fprq2\\fcharset238 System;}{\\f3\\fswiss\\fcharset238{\\*\\fname MS Sans "
      "Serif;}MS Shell Dlg;}"
      "{\\f4\\fswiss\\fprq2\\fcharset238 Oru Normal;}{\\f5\\froman\\fprq2\\fcharset2 Oru "
      "Symbol;}}\r\n"
      "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
      "\\deflang1029\\pard\\li142\\plain\\lang1024\\f4\\fs20\\cf0\\b slovo";
  while (rtf.size() < 2000) {
    rtf +=
        "\\plain\\lang1024\\f4\\fs20\\cf0  p\\'f8eklad, v\\'fdznam \\'e8\\'ed\\'f0la; "
        "\\plain\\lang1024\\f4\\fs20\\cf1\\i p\\'f8\\'edklad\\plain\\lang1024\\f5\\fs20\\cf0 !"
        "\\plain\\lang1024\\f4\\fs20\\cf0  \\'9elu\\'9doou\\'e8k\\'fd k\\'f9\\'f2\\par ";
  }
  return rtf + "\\par }";
}

std::string sample(const char* name) {
  std::ifstream in(std::string(ORU_SOURCE_DIR) + "/richtext/tests/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void readBench(benchmark::State& state, const std::string& rtf) {
  for (auto _ : state) {
    oru::rtf::Document doc;
    benchmark::DoNotOptimize(oru::rtf::read(rtf, doc));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(rtf.size()));
}

void BM_ReadEntry2K(benchmark::State& state) { readBench(state, entry2k()); }
BENCHMARK(BM_ReadEntry2K);

void BM_ReadWordSample(benchmark::State& state) { readBench(state, sample("word_sample.rtf")); }
BENCHMARK(BM_ReadWordSample);

void BM_PlainTextEntry2K(benchmark::State& state) {
  const std::string rtf = entry2k();
  for (auto _ : state) benchmark::DoNotOptimize(oru::rtf::rtfToPlainText(rtf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_PlainTextEntry2K);

void BM_WriteEntry2K(benchmark::State& state) {
  oru::rtf::Document doc;
  if (!oru::rtf::read(entry2k(), doc)) state.SkipWithError("sample does not read");
  for (auto _ : state) benchmark::DoNotOptimize(oru::rtf::write(doc));
}
BENCHMARK(BM_WriteEntry2K);

// Throughput on a large document (a long Zoruvur print-out).
void BM_Read1M(benchmark::State& state) {
  const std::string one = entry2k();
  const std::string body = one.substr(one.find("\\deflang1029"));
  std::string rtf = one.substr(0, one.find("\\deflang1029"));
  while (rtf.size() < 1000000) rtf += body.substr(0, body.size() - 1);
  rtf += "}";
  readBench(state, rtf);
}
BENCHMARK(BM_Read1M);

}  // namespace

BENCHMARK_MAIN();
