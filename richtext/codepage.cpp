/*
 * Builds byte decoders for code pages from ICU converters on first request and caches them for the
 * process. decoderForCodePage looks the page up in a mutex-guarded map. On a miss, buildDecoder
 * tries the ICU names from icuNamesOf in turn. For a single-byte page it fills table by converting
 * each high byte alone, and collects a sorted reverse list that ByteDecoder::encode searches. The
 * symbol decoder is built once as an identity mapping, and codePageOfCharset turns an RTF charset
 * number into the code page to ask for.
 */
#include "richtext/codepage.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace oru::rtf::detail {
namespace {

// Lets unique_ptr close the ICU converter on every return path of buildDecoder.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Returns null instead of a converter when ICU reports failure, so callers need only test the
// pointer.
ConverterPtr openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// ICU's names for a Windows code page number, most specific first.
std::vector<std::string> icuNamesOf(int codePage) {
  if (codePage == 10000) return {"macintosh"};
  // These pages are opened under the ibm- prefix; every other number tries windows-N first, then
  // cpN.
  if (codePage == 437 || codePage == 850 || codePage == 852)
    return {"ibm-" + std::to_string(codePage)};
  return {"windows-" + std::to_string(codePage), "cp" + std::to_string(codePage)};
}

std::unique_ptr<ByteDecoder> buildDecoder(int codePage) {
  ConverterPtr conv;
  std::string name;
  // The first candidate ICU can open wins, and its name is kept in icuName.
  for (const std::string& candidate : icuNamesOf(codePage)) {
    conv = openConverter(candidate);
    if (conv) {
      name = candidate;
      break;
    }
  }
  // No name opened: nullptr, which decoderForCodePage stores so the page is not tried again.
  if (!conv) return nullptr;
  auto decoder = std::make_unique<ByteDecoder>();
  decoder->codePage = codePage;
  decoder->icuName = name;
  // A maximum character size of one byte marks a single-byte page; anything larger is treated as
  // multi-byte.
  decoder->singleByte = ucnv_getMaxCharSize(conv.get()) == 1;
  // Bytes below 0x80 are ASCII on every page. A multi-byte decoder returns with only this half
  // filled and an empty reverse list, and encode rejects its non-ASCII anyway.
  for (int b = 0; b < 0x80; ++b) decoder->table[b] = static_cast<char32_t>(b);
  if (!decoder->singleByte) return decoder;

  UErrorCode status = U_ZERO_ERROR;
  // The stop callback makes an unmappable byte report an error instead of substituting a
  // character, so the loop below can record it as U+FFFD.
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int b = 0x80; b < 0x100; ++b) {
    const char byte = static_cast<char>(b);
    UChar units[4];
    status = U_ZERO_ERROR;
    // Each high byte is converted on its own; an error, or a result other than exactly one UTF-16
    // unit, leaves U+FFFD.
    const int32_t n = ucnv_toUChars(conv.get(), units, 4, &byte, 1, &status);
    char32_t cp = 0xFFFD;
    if (U_SUCCESS(status) && n == 1) cp = units[0];
    decoder->table[b] = cp;
    // Only real mappings at U+0080 or above enter the reverse list, since encode handles ASCII
    // itself.
    if (cp != 0xFFFD && cp >= 0x80) decoder->reverse.emplace_back(cp, static_cast<std::uint8_t>(b));
  }
  // Sorting by code point, then byte, lets encode binary-search and puts the lowest byte first
  // among equal code points.
  std::sort(decoder->reverse.begin(), decoder->reverse.end());
  // Two bytes of one code page never share a character, but keep the first
  // should a table ever say so.
  decoder->reverse.erase(
      std::unique(decoder->reverse.begin(), decoder->reverse.end(),
                  [](const auto& a, const auto& b) { return a.first == b.first; }),
      decoder->reverse.end());
  return decoder;
}

// Every byte maps to the code point of the same value. The reverse list holds 0x80-0xFF to
// themselves, already in order, and singleByte keeps its default true so encode accepts them.
ByteDecoder makeSymbolDecoder() {
  ByteDecoder d;
  d.codePage = 0;
  d.symbol = true;
  for (int b = 0; b < 0x100; ++b) {
    d.table[b] = static_cast<char32_t>(b);
    if (b >= 0x80) d.reverse.emplace_back(static_cast<char32_t>(b), static_cast<std::uint8_t>(b));
  }
  return d;
}

}  // namespace

// lower_bound with byte 0 finds the first pair whose code point is not below cp; if that pair's
// code point differs, no byte stands for cp.
int ByteDecoder::encode(char32_t cp) const {
  if (cp < 0x80) return static_cast<int>(cp);
  if (!singleByte) return -1;
  auto it = std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(cp, std::uint8_t{0}));
  if (it == reverse.end() || it->first != cp) return -1;
  return it->second;
}

// Building and inserting both happen under the lock, so a page is built once even when threads
// race. Returned pointers stay valid because entries are never erased.
const ByteDecoder* decoderForCodePage(int codePage) {
  static std::mutex mutex;
  // Failed look-ups are remembered as nullptr so they are not retried.
  static std::map<int, std::unique_ptr<ByteDecoder>> decoders;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = decoders.find(codePage);
  if (it == decoders.end()) {
    std::unique_ptr<ByteDecoder> built;
    // Numbers outside 1..65535, including the 0 and -1 that codePageOfCharset returns, never reach
    // ICU and cache as nullptr.
    if (codePage > 0 && codePage < 65536) built = buildDecoder(codePage);
    it = decoders.emplace(codePage, std::move(built)).first;
  }
  return it->second.get();
}

const ByteDecoder& symbolDecoder() {
  // A function-local static: built once on the first call, with thread-safe initialisation by the
  // language rules.
  static const ByteDecoder decoder = makeSymbolDecoder();
  return decoder;
}

int codePageOfCharset(int charset) {
  switch (charset) {
    case 0:
      return 1252;  // ANSI (Western)
    case 2:
      return 0;  // symbol
    case 77:
      return 10000;  // Macintosh Roman
    case 128:
      return 932;  // Shift JIS
    case 129:
      return 949;  // Korean (Wansung)
    case 130:
      return 1361;  // Korean (Johab)
    case 134:
      return 936;  // Simplified Chinese (GBK)
    case 136:
      return 950;  // Traditional Chinese (Big5)
    case 161:
      return 1253;  // Greek
    case 162:
      return 1254;  // Turkish
    case 163:
      return 1258;  // Vietnamese
    case 177:
      return 1255;  // Hebrew
    case 178:
      return 1256;  // Arabic
    case 186:
      return 1257;  // Baltic
    case 204:
      return 1251;  // Cyrillic
    case 222:
      return 874;  // Thai
    case 238:
      return 1250;  // Central European
    case 254:
      return 437;  // PC 437
    case 255:
      return 850;  // OEM
    default:
      return -1;  // 1 (default) and sets we do not know
  }
}

}  // namespace oru::rtf::detail
