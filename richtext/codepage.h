// Byte decoding for RTF text: which code page a font's character set means,
// and tables that turn one byte of that code page into a code point and back.
// Internal to richtext/.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oru::rtf::detail {

// How the bytes of one code page become characters.
//  - symbol: the bytes are glyph codes of a symbol font; byte n is U+00nn.
//  - singleByte: table[b] is the code point of byte b (U+FFFD if unmapped).
//  - otherwise a multi-byte (DBCS) code page: decode whole byte sequences
//    with the ICU converter named icuName.
struct ByteDecoder {
  int codePage = 1252;
  bool symbol = false;
  bool singleByte = true;
  char32_t table[256] = {};
  std::string icuName;
  // Code points above U+007F that one byte encodes, sorted, for encoding.
  std::vector<std::pair<char32_t, std::uint8_t>> reverse;

  // The byte that stands for cp in this code page, or -1 if none does (or the
  // code page is multi-byte). ASCII maps to itself.
  int encode(char32_t cp) const;
};

// The decoder of a Windows code page number (1250, 1252, 932, ...), or
// nullptr when ICU does not know the code page. Decoders live for the whole
// process; lookups are thread-safe.
const ByteDecoder* decoderForCodePage(int codePage);

// The decoder of the symbol character set (2).
const ByteDecoder& symbolDecoder();

// The Windows code page of an RTF/Windows character set number, 0 for the
// symbol set, -1 for "the document's code page" (charset 1 and unknown sets).
int codePageOfCharset(int charset);

}  // namespace oru::rtf::detail
