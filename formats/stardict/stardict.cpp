/*
 * Loads a StarDict dictionary from its information text, index, data and optional synonym bytes
 * into a Dictionary, and splits an entry's stored bytes into typed fields on demand. load reads
 * the files that findFiles picks, within the limits, and hands their contents to loadFromMemory,
 * which runs one fresh Loader. In that Loader, readInfo fills the info map, the offset width, the
 * word count, the index size and the type sequence. readIndex turns the index into records
 * pointing into the data, and run trims or inflates the data to the furthest record inside the
 * limit, drops records that do not split, groups the rest by headword into heads and maps synonyms
 * onto those heads. Dictionary keeps only the data, pieces and heads; entry() splits a piece again
 * on each call.
 */
#include "formats/stardict/stardict.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <numeric>

#include "base/files.h"
#include "formats/dictd/dictd.h"
#include "formats/gzip.h"
#include "lang/text.h"
#include "lang/utf8.h"

namespace oru::stardict {
namespace {

using text::trim;

// The longest headword accepted in the index and the synonyms (StarDict's
// own limit is 256 bytes; some converters write longer ones).
constexpr size_t kMaxWordBytes = 1024;

// True only for an existing regular file, so a directory named like a companion file is never
// picked.
bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads four bytes at `at` as a big-endian number; each caller in this file checks that four bytes
// remain before calling.
uint32_t be32(std::string_view s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The high half comes first: bytes 00 00 00 01 00 00 00 02 give 2^32 + 2.
uint64_t be64(std::string_view s, size_t at) {
  return uint64_t{be32(s, at)} << 32 | be32(s, at + 4);
}

// Accepts only a whole decimal number after trimming: "12 " passes, while "12x", "-1" and "" fail,
// and from_chars reports an error for a value past uint64_t.
bool parseCount(std::string_view text, uint64_t& value) {
  text = trim(text);
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// Text as UTF-8 without control characters: ill-formed sequences and
// controls become U+FFFD; multiline keeps line breaks (CR LF and a lone CR
// become LF) and tabs. latin1 reads bytes that are not UTF-8 as Latin-1.
std::string cleanText(std::string_view raw, bool multiline, bool latin1 = false) {
  std::string out;
  out.reserve(raw.size());
  // The Latin-1 reading is decided once for the whole text, and only when the text is not valid
  // UTF-8 as a whole, so a valid UTF-8 'l' field is never reread byte by byte.
  const bool asLatin1 = latin1 && !utf8::isValid(raw);
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<unsigned char>(raw[i]);
    // Printable ASCII is copied as it is and needs no decoding.
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b == '\r' && multiline) {
      out += '\n';
      // Skips the LF of a CR LF pair so the pair yields one LF; in single-line text a CR falls
      // through and becomes U+FFFD below.
      i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    char32_t c;
    // In Latin-1 mode byte 0xE9 becomes U+00E9, which append writes as two UTF-8 bytes.
    if (asLatin1 || b < 0x80) {
      c = b;
      ++i;
    } else {
      c = utf8::next(raw, i);
    }
    // C0 controls, DEL and the C1 range up to 0x9F count as controls; in Latin-1 mode the bytes
    // 0x80 to 0x9F land here too.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control && multiline && (c == '\n' || c == '\t')) {
      out += static_cast<char>(c);
      continue;
    }
    if (control) c = utf8::kReplacement;
    utf8::append(out, c);
  }
  return out;
}

// Field types are told apart by case alone: a lower-case letter is text, an upper-case letter is
// binary, and any other byte is unknown.
bool isTextType(char t) { return t >= 'a' && t <= 'z'; }
bool isBinaryType(char t) { return t >= 'A' && t <= 'Z'; }

std::string bytes(uint64_t n) { return std::to_string(n) + " bytes"; }

}  // namespace

bool splitFields(std::string_view data, std::string_view sameTypes, std::vector<Field>& fields,
                 std::string& why) {
  // Fields are rebuilt from empty; a failed split leaves the fields taken before the failure.
  fields.clear();
  size_t pos = 0;
  // Reads one field of the given type at pos and moves pos past it; last marks the final letter of
  // a type sequence, whose field takes all remaining bytes.
  const auto take = [&](char type, bool last) {
    Field f;
    f.type = type;
    if (isTextType(type)) {
      if (last) {
        f.data = std::string(data.substr(pos));
        pos = data.size();
      } else {
        const size_t end = data.find('\0', pos);
        if (end == std::string_view::npos) {
          // A last text field without its zero byte is taken whole.
          if (!sameTypes.empty()) {
            // With a type sequence only the last letter may run to the end of the data, so a
            // missing zero byte before it is an error.
            why = "a text field of type '" + std::string(1, type) + "' has no end";
            return false;
          }
          f.data = std::string(data.substr(pos));
          pos = data.size();
        } else {
          f.data = std::string(data.substr(pos, end - pos));
          pos = end + 1;
        }
      }
      while (!f.data.empty() && f.data.back() == '\0') f.data.pop_back();
    } else if (isBinaryType(type)) {
      if (last) {
        f.data = std::string(data.substr(pos));
        pos = data.size();
      } else {
        // pos never exceeds the data size here, so the subtraction cannot wrap.
        if (data.size() - pos < 4) {
          why = "a binary field of type '" + std::string(1, type) + "' is cut short";
          return false;
        }
        const uint32_t size = be32(data, pos);
        pos += 4;
        // The size is compared with what remains rather than added to pos; for example, 'P' with
        // size 1000 and two bytes left fails with "claims 1000 bytes, 2 remain".
        if (size > data.size() - pos) {
          why = "a binary field of type '" + std::string(1, type) + "' claims " + bytes(size) +
                ", " + bytes(data.size() - pos) + " remain";
          return false;
        }
        f.data = std::string(data.substr(pos, size));
        pos += size;
      }
    } else {
      why = "unknown field type (byte " + std::to_string(static_cast<unsigned char>(type)) + ")";
      return false;
    }
    fields.push_back(std::move(f));
    return true;
  };
  // With a type sequence the data holds no type bytes: for "tm" and the data "dɒg\0pes", the 't'
  // field is "dɒg" and the 'm' field takes "pes" whole.
  if (!sameTypes.empty()) {
    for (size_t k = 0; k < sameTypes.size(); ++k)
      if (!take(sameTypes[k], k + 1 == sameTypes.size())) return false;
    return true;
  }
  // Without a type sequence each field is a type letter followed by its data, and fields are read
  // until the data is used up.
  while (pos < data.size()) {
    const char type = data[pos++];
    if (type == '\0') continue;  // padding some converters leave between fields
    if (!isTextType(type) && !isBinaryType(type)) {
      why = "unknown field type (byte " + std::to_string(static_cast<unsigned char>(type)) + ")";
      return false;
    }
    // Without a type sequence a binary field always carries its size; a
    // text field ends with a zero byte or the data.
    if (!take(type, false)) return false;
  }
  // Only this path can reach here with no field, when the data is empty or only zero padding; a
  // type sequence always yields at least one field or fails.
  if (fields.empty()) {
    why = "the entry is empty";
    return false;
  }
  return true;
}

bool findFiles(const std::string& ifoPath, Files& files, std::string& error) {
  files = Files{};
  files.ifo = ifoPath;
  // base is the path without its extension when it ends in ".ifo" in any case; otherwise the whole
  // path serves as the base.
  std::string base = ifoPath;
  if (base.size() > 4 &&
      text::equalsAsciiNoCase(std::string_view(base).substr(base.size() - 4), ".ifo"))
    base.resize(base.size() - 4);
  // Only an all upper-case ".IFO" switches to upper-case companions; a mixed case such as ".Ifo"
  // looks only for lower-case ones.
  const std::string ext = ifoPath.size() > 4 ? ifoPath.substr(ifoPath.size() - 4) : ".ifo";
  const bool upper = ext == ".IFO";
  const auto pick = [&](std::initializer_list<const char*> suffixes) {
    for (const char* s : suffixes) {
      std::string suffix = s;
      // For "DICT.IFO" the candidates are DICT.IDX and then DICT.idx, before the next suffix is
      // tried.
      if (upper)
        for (char& c : suffix) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      if (isFile(base + suffix)) return base + suffix;
      if (upper && isFile(base + s)) return base + s;
    }
    return std::string();
  };
  // The order of the suffixes sets the preference, so the uncompressed file wins when both exist.
  files.idx = pick({".idx", ".idx.gz"});
  files.dict = pick({".dict", ".dict.dz"});
  // A missing .syn file is not an error; syn stays empty.
  files.syn = pick({".syn"});
  if (files.idx.empty()) {
    error = base + ".idx: the index of the dictionary is missing";
    return false;
  }
  if (files.dict.empty()) {
    error = base + ".dict: the data of the dictionary is missing (.dict or .dict.dz)";
    return false;
  }
  return true;
}

// Holds the state shared by the steps of run; readInfo and readIndex only add to it, so
// loadFromMemory makes a fresh Loader for each load.
class Loader {
 public:
  Loader(const Files& paths, const Progress& progress, const Limits& limits)
      : paths_(paths), progress_(progress), limits_(limits) {}

  bool run(std::string_view ifo, std::string_view idx, std::string data, std::string_view syn,
           Dictionary& d, std::string& error);

 private:
  // word views the index buffer, so a Record is valid only while that buffer lives.
  struct Record {
    std::string_view word;
    uint64_t offset = 0;
    uint32_t size = 0;
  };
  bool readInfo(std::string_view ifo, Dictionary& d, std::string& error);
  bool readIndex(std::string_view idx, std::string& error);
  void readSynonyms(std::string_view syn, Dictionary& d, const std::vector<int64_t>& headOf);

  // References to the caller's objects, which must outlive the Loader.
  const Files& paths_;
  const Progress& progress_;
  const Limits& limits_;
  // Width in bytes of each record's data offset: 4, or 8 when idxoffsetbits=64.
  int offsetBytes_ = 4;
  uint64_t wordCount_ = 0;
  // The have flags tell an absent key from a value of 0.
  bool haveWordCount_ = false;
  uint64_t idxFileSize_ = 0;
  bool haveIdxFileSize_ = false;
  std::vector<Record> records_;
};

bool Loader::readInfo(std::string_view ifo, Dictionary& d, std::string& error) {
  // A UTF-8 byte order mark before the signature line is dropped.
  if (ifo.substr(0, 3) == "\xEF\xBB\xBF") ifo.remove_prefix(3);
  size_t nl = ifo.find('\n');
  // When there is no newline, nl is npos and the whole text counts as the first line.
  if (trim(ifo.substr(0, nl)) != "StarDict's dict ifo file") {
    error = paths_.ifo +
            ": not a StarDict information file (its first line is not "
            "\"StarDict's dict ifo file\")";
    return false;
  }
  // Every later line of the form key=value is stored trimmed and cleaned; lines without '=' or
  // with an empty key are ignored, and a repeated key keeps its last value.
  while (nl != std::string_view::npos) {
    const size_t start = nl + 1;
    nl = ifo.find('\n', start);
    const std::string_view line = trim(ifo.substr(start, nl == ifo.npos ? ifo.npos : nl - start));
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    d.info[std::string(trim(line.substr(0, eq)))] = cleanText(trim(line.substr(eq + 1)), false);
  }
  const auto get = [&](const char* key) {
    auto it = d.info.find(key);
    return it == d.info.end() ? std::string() : it->second;
  };
  // Without idxoffsetbits the offsets stay 4 bytes; any value other than 32 or 64 is refused.
  if (const std::string bits = get("idxoffsetbits"); !bits.empty()) {
    if (bits == "64") {
      offsetBytes_ = 8;
    } else if (bits != "32") {
      error = paths_.ifo + ": idxoffsetbits=" + bits + " (only 32 and 64 exist)";
      return false;
    }
  }
  if (const std::string n = get("wordcount"); !n.empty()) {
    if (!parseCount(n, wordCount_)) {
      error = paths_.ifo + ": wordcount=" + n + " is not a number";
      return false;
    }
    haveWordCount_ = true;
  }
  if (const std::string n = get("idxfilesize"); !n.empty()) {
    if (!parseCount(n, idxFileSize_)) {
      error = paths_.ifo + ": idxfilesize=" + n + " is not a number";
      return false;
    }
    haveIdxFileSize_ = true;
  }
  d.sameTypes_ = get("sametypesequence");
  // Every letter must be a known field type, so splitFields never meets an unknown type in a
  // sequence; "m1" is refused.
  for (const char c : d.sameTypes_)
    if (!isTextType(c) && !isBinaryType(c)) {
      error = paths_.ifo + ": sametypesequence=" + d.sameTypes_ +
              " holds a character that is "
              "not a field type";
      return false;
    }

  // The name and the languages.
  std::string base = paths_.ifo.substr(paths_.ifo.rfind('/') + 1);
  // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0; the last four characters
  // are then dropped, so "/x/freedict-deu-ces.ifo" gives "freedict-deu-ces".
  if (base.size() > 4) base.resize(base.size() - 4);
  d.name = base;
  // Sets both languages only when both codes are known, so one unknown code leaves both empty.
  const auto fromCodes = [&](std::string_view a, std::string_view b) {
    const std::string src = dictd::languageName(text::asciiLower(a));
    const std::string dst = dictd::languageName(text::asciiLower(b));
    if (src.empty() || dst.empty()) return false;
    d.sourceLanguage = src;
    d.targetLanguage = dst;
    return true;
  };
  const std::string lang = get("lang");
  // lang is split at its first '-' or '_': "en-cs" gives "en" and "cs".
  const size_t dash = lang.find_first_of("-_");
  bool known = false;
  if (dash != std::string::npos)
    known =
        fromCodes(std::string_view(lang).substr(0, dash), std::string_view(lang).substr(dash + 1));
  const size_t last = base.rfind('-');
  // Otherwise the last two dash-separated parts of the name are tried: "freedict-deu-ces" gives
  // "deu" and "ces", and with one dash, as in "deu-ces", prev is npos and the first part starts at
  // 0.
  if (!known && last != std::string::npos && last > 0) {
    const size_t prev = base.rfind('-', last - 1);
    const size_t from = prev == std::string::npos ? 0 : prev + 1;
    fromCodes(std::string_view(base).substr(from, last - from),
              std::string_view(base).substr(last + 1));
  }
  return true;
}

bool Loader::readIndex(std::string_view idx, std::string& error) {
  // An index longer than idxfilesize is cut to that size; a shorter one is damaged.
  if (haveIdxFileSize_ && idxFileSize_ != idx.size()) {
    if (idxFileSize_ > idx.size()) {
      error = paths_.idx + ": the index is damaged: it holds " + bytes(idx.size()) +
              ", the information file says " + bytes(idxFileSize_);
      return false;
    }
    idx = idx.substr(0, idxFileSize_);  // StarDict itself reads no further
  }
  // Each record is a zero-terminated headword, a 4- or 8-byte offset and a 4-byte size, all
  // big-endian.
  const size_t recordTail = static_cast<size_t>(offsetBytes_) + 4;
  if (haveWordCount_)
    records_.reserve(static_cast<size_t>(std::min<uint64_t>(wordCount_, idx.size() / 6 + 1)));
  size_t pos = 0;
  size_t reported = 0;
  while (pos < idx.size()) {
    const size_t end = idx.find('\0', pos);
    // An empty headword passes here and is left out later by run.
    if (end == std::string_view::npos || end - pos > kMaxWordBytes) {
      error = paths_.idx + ": the index is damaged at byte " + std::to_string(pos) +
              (end == std::string_view::npos ? ": a headword without its end"
                                             : ": a headword longer than " + bytes(kMaxWordBytes));
      return false;
    }
    // end is below the size, so the subtraction cannot wrap; 8 bytes must follow the zero byte for
    // 32-bit offsets and 12 for 64-bit ones.
    if (idx.size() - (end + 1) < recordTail) {
      error = paths_.idx + ": the index is damaged at byte " + std::to_string(pos) +
              ": the record is cut short";
      return false;
    }
    Record r;
    r.word = idx.substr(pos, end - pos);
    // Offsets past the data are not rejected here; run checks them against the data it keeps.
    r.offset = offsetBytes_ == 8 ? be64(idx, end + 1) : be32(idx, end + 1);
    r.size = be32(idx, end + 1 + static_cast<size_t>(offsetBytes_));
    records_.push_back(r);
    pos = end + 1 + recordTail;
    // Progress is reported at most once per 64 KiB of index, plus one final call with done equal
    // to total.
    if (progress_ && pos - reported >= (1 << 16)) {
      progress_(pos, idx.size());
      reported = pos;
    }
  }
  if (progress_) progress_(idx.size(), idx.size());
  return true;
}

void Loader::readSynonyms(std::string_view syn, Dictionary& d, const std::vector<int64_t>& headOf) {
  size_t pos = 0;
  while (pos < syn.size()) {
    const size_t end = syn.find('\0', pos);
    // A synonym record is a zero-terminated word and a 4-byte record number; the first damaged
    // record stops the reading, keeps the synonyms before it, and reports up to 200 bytes from
    // that point.
    if (end == std::string_view::npos || end - pos > kMaxWordBytes || syn.size() - end - 1 < 4) {
      d.skipped.push_back(
          {cleanText(syn.substr(pos, std::min<size_t>(200, syn.size() - pos)), false),
           paths_.syn + " is damaged at byte " + std::to_string(pos) +
               "; the synonyms from there on are left out"});
      break;
    }
    const std::string word = cleanText(syn.substr(pos, end - pos), false);
    const uint32_t record = be32(syn, end + 1);
    pos = end + 5;
    // headOf maps an index record number to its head, or to -1 for a record left out; a number
    // past the index or a left-out record goes to skipped.
    if (record >= headOf.size() || headOf[record] < 0) {
      d.skipped.push_back(
          {word, "synonym of entry " + std::to_string(record) + ", which the index does not hold"});
      continue;
    }
    const auto head = static_cast<size_t>(headOf[record]);
    // A synonym that is empty after cleaning, or equal to its own headword, adds nothing and is
    // dropped.
    if (word.empty() || word == d.heads_[head].headword) continue;
    d.synonyms_.emplace_back(word, head);
  }
  // Sorting and then removing adjacent duplicates leaves each (synonym, head) pair once, ordered
  // by synonym bytes and then by head number.
  std::sort(d.synonyms_.begin(), d.synonyms_.end());
  d.synonyms_.erase(std::unique(d.synonyms_.begin(), d.synonyms_.end()), d.synonyms_.end());
}

bool Loader::run(std::string_view ifo, std::string_view idxIn, std::string data,
                 std::string_view syn, Dictionary& d, std::string& error) {
  if (!readInfo(ifo, d, error)) return false;
  std::string inflatedIdx;
  std::string_view idx = idxIn;
  // The index is inflated to one byte past the limit, so an index over the limit can be told apart
  // from one exactly at it.
  if (gzip::isGzip(idx)) {
    if (!gzip::inflatePrefix(paths_.idx, idx, limits_.indexBytes + 1, inflatedIdx, error))
      return false;
    if (inflatedIdx.size() > limits_.indexBytes) {
      error = paths_.idx + ": the index is larger than " + bytes(limits_.indexBytes) +
              ", more than this program reads";
      return false;
    }
    idx = inflatedIdx;
  }
  if (!readIndex(idx, error)) return false;

  // The data, decompressed only as far as the index points.
  uint64_t want = 0;
  // want is the furthest end reached by any record that lies within dataBytes; a record beyond the
  // limit does not raise it and is then skipped below as lying past the end.
  for (const Record& r : records_)
    if (r.offset + r.size <= limits_.dataBytes) want = std::max(want, r.offset + r.size);
  // Compressed data is inflated only up to want and plain data is cut to want; with no record
  // inside the limit, want stays 0 and the data ends up empty.
  if (gzip::isGzip(data)) {
    std::string raw;
    if (!gzip::inflatePrefix(paths_.dict, data, want, raw, error)) return false;
    data.swap(raw);
  } else if (data.size() > want) {
    data.resize(static_cast<size_t>(want));
  }
  // Asks to release the capacity the trimmed or inflated buffer no longer needs, since the buffer
  // is kept for the dictionary's lifetime.
  data.shrink_to_fit();
  d.data_ = std::move(data);
  const std::string_view all = d.data_;

  // Entries in headword order; equal headwords are one head.
  std::vector<uint32_t> order(records_.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::string> words(records_.size());
  std::vector<bool> usable(records_.size(), false);
  std::vector<Field> fields;
  // Each record is split once here, so entry() can rely on the split succeeding; fields is reused
  // as scratch space and its contents are discarded.
  for (size_t k = 0; k < records_.size(); ++k) {
    const Record& r = records_[k];
    words[k] = cleanText(r.word, false);
    std::string why;
    if (words[k].empty()) {
      why = "the headword is empty";
    } else if (r.offset > all.size() || r.size > all.size() - r.offset) {
      why = "lies past the end of the data (offset " + std::to_string(r.offset) + ", size " +
            std::to_string(r.size) + ", data " + bytes(all.size()) + ")";
    } else if (!splitFields(all.substr(r.offset, r.size), d.sameTypes_, fields, why)) {
      // why says what failed
    }
    if (!why.empty()) {
      d.skipped.push_back({words[k], "entry " + std::to_string(k) + ": " + why});
      continue;
    }
    usable[k] = true;
  }
  // A word count that disagrees with the index is only reported, under an empty headword, and is
  // not refused.
  if (haveWordCount_ && wordCount_ != records_.size())
    d.skipped.push_back({"", "the information file says " + std::to_string(wordCount_) +
                                 " entries, the index holds " + std::to_string(records_.size())});
  // A stable sort keeps index order among equal headwords, so the pieces of one head follow index
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return words[a] < words[b]; });
  // Every record starts at -1 and only usable records get a head number; readSynonyms uses this to
  // map synonym targets.
  std::vector<int64_t> headOf(records_.size(), -1);
  for (const uint32_t k : order) {
    if (!usable[k]) continue;
    // Equal headwords are adjacent after sorting and join the last head: records "run", "run",
    // "go" give the heads "go" and "run", the second with two pieces.
    if (d.heads_.empty() || d.heads_.back().headword != words[k]) {
      Dictionary::Head h;
      h.headword = std::move(words[k]);
      // A head's pieces are contiguous in pieces_, starting at firstPiece.
      h.firstPiece = static_cast<uint32_t>(d.pieces_.size());
      d.heads_.push_back(std::move(h));
    }
    d.pieces_.push_back({records_[k].offset, records_[k].size});
    ++d.heads_.back().pieceCount;
    headOf[k] = static_cast<int64_t>(d.heads_.size() - 1);
    ++d.entryCount;
  }
  // Clearing records_ drops its views into the index buffer, which may be the local inflatedIdx
  // that ends with this call.
  records_.clear();
  if (!syn.empty()) readSynonyms(syn, d, headOf);
  // A dictionary without any head fails, and the first skipped reason is added to the message.
  if (d.heads_.empty()) {
    error = paths_.idx + ": no readable entry";
    if (!d.skipped.empty()) error += " (" + d.skipped.front().what + ")";
    return false;
  }
  return true;
}

// i must be below size(); each call splits the piece again from data_ and cleans its text fields,
// reading 'l' fields as Latin-1 when they are not UTF-8.
Entry Dictionary::entry(size_t i) const {
  const Head& h = heads_[i];
  Entry e;
  e.headword = h.headword;
  e.definitions.reserve(h.pieceCount);
  for (uint32_t k = 0; k < h.pieceCount; ++k) {
    const Piece& p = pieces_[h.firstPiece + k];
    std::vector<Field> fields;
    std::string why;
    // Checked while loading: the split succeeds.
    (void)splitFields(std::string_view(data_).substr(p.offset, p.size), sameTypes_, fields, why);
    for (Field& f : fields)
      if (isTextType(f.type)) f.data = cleanText(f.data, true, f.type == 'l');
    e.definitions.push_back(std::move(fields));
  }
  return e;
}

bool load(const std::string& ifoPath, Dictionary& out, std::string& error, const Progress& progress,
          const Limits& limits) {
  // out is emptied first, so it stays empty on every failure.
  out = Dictionary{};
  Files found;
  if (!findFiles(ifoPath, found, error)) return false;
  std::string ifo, idx, data, syn;
  const auto read = [&](const std::string& path, uint64_t limit, std::string& buffer) {
    const Status st = files::readFileLimited(path, limit, buffer);
    if (!st.isOk())
      error = st.isNotFound() ? path + ": cannot open the file (it does not exist)" : st.message();
    return st.isOk();
  };
  // The index limit applies to the file as read, and run checks a gzip index again after inflating
  // it.
  if (!read(found.ifo, limits.ifoBytes, ifo) || !read(found.idx, limits.indexBytes, idx) ||
      !read(found.dict, limits.dataBytes, data))
    return false;
  if (!found.syn.empty() && !read(found.syn, limits.synBytes, syn)) return false;
  return loadFromMemory(found, ifo, idx, std::move(data), syn, out, error, progress, limits);
}

bool loadFromMemory(const Files& paths, std::string_view ifo, std::string_view idx,
                    std::string data, std::string_view syn, Dictionary& out, std::string& error,
                    const Progress& progress, const Limits& limits) {
  out = Dictionary{};
  // The load fills a local dictionary and moves it to out only on success, so out stays empty when
  // run fails part way.
  Dictionary d;
  Loader loader(paths, progress, limits);
  if (!loader.run(ifo, idx, std::move(data), syn, d, error)) return false;
  out = std::move(d);
  return true;
}

}  // namespace oru::stardict
