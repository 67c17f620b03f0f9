// Writes small StarDict and dictd dictionaries for tests and benchmarks:
// the files exactly as the formats lay them out, made from entries given in
// the test, so that every field type, synonyms and damage can be shown.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace oru::testing {

inline void writeBytes(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// data as one gzip member (a .dz file without its random-access index is
// read the same way).
inline std::string gzipped(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

inline std::string be32Bytes(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A StarDict dictionary being made. Entries are written in the order given
// (StarDict sorts its index; the reader does not rely on it).
struct StarDictFixture {
  struct Item {
    std::string word;
    std::string data;  // the entry's data as stored (see field())
  };
  std::string bookname = "Test";
  std::string sameTypes;  // sametypesequence; "" = a type byte before each field
  bool offsets64 = false;
  bool compressIdx = false, compressDict = false;
  std::vector<std::pair<std::string, std::string>> extraInfo;  // more .ifo lines
  std::vector<Item> items;
  std::vector<std::pair<std::string, uint32_t>> synonyms;  // word, entry number

  // A field of an entry without a type sequence: type byte, text, zero byte.
  static std::string field(char type, const std::string& text) {
    return std::string(1, type) + text + std::string(1, '\0');
  }
  void add(const std::string& word, const std::string& data) { items.push_back({word, data}); }
  // An entry of one plain-text field in a dictionary with sametypesequence=m.
  void addText(const std::string& word, const std::string& text) { add(word, text); }

  std::string idxBytes() const {
    std::string idx;
    uint64_t offset = 0;
    for (const Item& it : items) {
      idx += it.word;
      idx += '\0';
      if (offsets64) idx += be32Bytes(static_cast<uint32_t>(offset >> 32));
      idx += be32Bytes(static_cast<uint32_t>(offset));
      idx += be32Bytes(static_cast<uint32_t>(it.data.size()));
      offset += it.data.size();
    }
    return idx;
  }
  std::string dictBytes() const {
    std::string data;
    for (const Item& it : items) data += it.data;
    return data;
  }
  std::string ifoText(uint64_t idxSize) const {
    std::string ifo =
        "StarDict's dict ifo file\nversion=" + std::string(offsets64 ? "3.0.0" : "2.4.2") +
        "\nbookname=" + bookname + "\nwordcount=" + std::to_string(items.size()) +
        "\nidxfilesize=" + std::to_string(idxSize) + "\n";
    if (!synonyms.empty()) ifo += "synwordcount=" + std::to_string(synonyms.size()) + "\n";
    if (offsets64) ifo += "idxoffsetbits=64\n";
    if (!sameTypes.empty()) ifo += "sametypesequence=" + sameTypes + "\n";
    for (const auto& [k, v] : extraInfo) ifo += k + "=" + v + "\n";
    return ifo;
  }
  // Writes base + ".ifo", ".idx" (or ".idx.gz"), ".dict" (or ".dict.dz")
  // and, with synonyms, ".syn"; returns the .ifo path.
  std::string write(const std::string& base) const {
    const std::string idx = idxBytes();
    writeBytes(base + ".ifo", ifoText(idx.size()));
    if (compressIdx)
      writeBytes(base + ".idx.gz", gzipped(idx));
    else
      writeBytes(base + ".idx", idx);
    if (compressDict)
      writeBytes(base + ".dict.dz", gzipped(dictBytes()));
    else
      writeBytes(base + ".dict", dictBytes());
    if (!synonyms.empty()) {
      std::string syn;
      for (const auto& [w, n] : synonyms) syn += w + std::string(1, '\0') + be32Bytes(n);
      writeBytes(base + ".syn", syn);
    }
    return base + ".ifo";
  }
};

// A dictd dictionary being made: (headword, definition) pairs, written as
// base + ".index" and base + ".dict" (or ".dict.dz").
struct DictdFixture {
  std::vector<std::pair<std::string, std::string>> entries;
  bool compress = false;
  bool utf8 = true;

  static std::string base64(uint64_t v) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    do {
      s.insert(s.begin(), kDigits[v % 64]);
      v /= 64;
    } while (v);
    return s;
  }
  // Returns the .index path.
  std::string write(const std::string& base) const {
    std::string data, index;
    const auto put = [&](const std::string& key, const std::string& text) {
      index += key + "\t" + base64(data.size()) + "\t" + base64(text.size()) + "\n";
      data += text;
    };
    if (utf8) put("00-database-utf8", "00-database-utf8\n");
    for (const auto& [word, text] : entries) put(word, word + "\n" + text + "\n");
    writeBytes(base + ".index", index);
    if (compress)
      writeBytes(base + ".dict.dz", gzipped(data));
    else
      writeBytes(base + ".dict", data);
    return base + ".index";
  }
};

}  // namespace oru::testing
