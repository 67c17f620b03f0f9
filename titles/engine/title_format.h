// Layout constants of the title file (.m14), shared by the engine that reads
// titles and the compiler that writes them. docs/title-format.md describes
// the format in full.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace oru::mv::format {

// PRAGMA application_id: "ORU6" as a big-endian 32-bit number.
inline constexpr int32_t kApplicationId = 0x4F525536;
// PRAGMA user_version: the format version this engine reads and writes.
inline constexpr int32_t kFormatVersion = 1;
// Fixed page size, so that the same input always gives the same bytes.
inline constexpr int kPageSize = 4096;

// Largest topic count the VA encoding holds: ((n + 1) << 8) | 255 must fit
// 32 bits and must not be 0xFFFFFFFF, which as a signed VA reads as -1 (the
// position record's "not yet worked out").
inline constexpr int64_t kMaxTopics = 0xFFFFFE;  // numbers 0 .. 16,777,213
inline constexpr int32_t kMaxPlace = 255;
// Largest text or blob SQLite stores in one value by default.
inline constexpr int64_t kMaxValueBytes = 1000000000;

// The probe whose sort key the compiler stores (meta "collation_probe") so
// the engine can tell whether its collator still sorts as the compiler's did.
inline constexpr std::string_view kCollationProbe = "Ch ch Č č H h Á a ß ss Ž z 1 ,-";

// The schema. Executed by the compiler; the engine checks that these objects
// exist before it trusts a file.
inline constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE topics(number INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE baggage(name TEXT PRIMARY KEY NOT NULL, data BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE wordwheels(name TEXT NOT NULL UNIQUE, count INTEGER NOT NULL,"
    " keywords BLOB NOT NULL, keyword_ends BLOB NOT NULL,"
    " sortkeys BLOB NOT NULL, sortkey_ends BLOB NOT NULL,"
    " address_ends BLOB NOT NULL, addresses BLOB NOT NULL);"
    "CREATE VIRTUAL TABLE fulltext USING fts5(text, content='',"
    " tokenize='unicode61 remove_diacritics 2');";

// Arrays of 32-bit numbers are stored as little-endian bytes.
inline void appendU32(std::string& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  out.append(b, 4);
}

inline std::string packU32(const std::vector<uint32_t>& v) {
  std::string out;
  out.reserve(v.size() * 4);
  for (uint32_t x : v) appendU32(out, x);
  return out;
}

// False when bytes is not a whole number of 32-bit values.
inline bool unpackU32(std::string_view bytes, std::vector<uint32_t>& out) {
  if (bytes.size() % 4 != 0) return false;
  out.resize(bytes.size() / 4);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < out.size(); ++i, p += 4)
    out[i] =
        uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  return true;
}

}  // namespace oru::mv::format
