// oru_hits: maps the token positions of FTS5 phrase matches back to byte
// ranges of the row's text by tokenizing that text again with the table's
// own tokenizer.
#include "titles/engine/fts_hits.h"

#include <algorithm>
#include <string>
#include <vector>

#include "titles/engine/title_format.h"

namespace oru::mv {
namespace {

// Obtains the fts5_api pointer by binding a pointer of type "fts5_api_ptr" to "SELECT fts5(?1)".
// If the prepare fails or FTS5 is not compiled in, api stays nullptr.
fts5_api* ftsApi(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(st, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  return api;
}

// State for one xTokenize pass. index counts only the primary tokens seen so far, so it lines up
// with the token offsets that xInst reports.
struct TokenWalk {
  const std::vector<char>* wanted;  // wanted[i]: token i was matched
  int index = 0;
  std::vector<uint32_t> ranges;  // (offset, length) pairs
};

int onToken(void* ctx, int flags, const char*, int, int start, int end) {
  auto* w = static_cast<TokenWalk*>(ctx);
  // Colocated tokens share the position of the token before them; counting them would shift every
  // later index away from the xInst offsets.
  if (flags & FTS5_TOKEN_COLOCATED) return SQLITE_OK;
  const int i = w->index++;
  // start and end are byte offsets into the text. A wanted token at bytes 10..15 pushes (10, 5);
  // two adjacent matched tokens still give two pairs.
  if (i < static_cast<int>(w->wanted->size()) && (*w->wanted)[i] && start >= 0 && end >= start) {
    w->ranges.push_back(static_cast<uint32_t>(start));
    w->ranges.push_back(static_cast<uint32_t>(end - start));
  }
  return SQLITE_OK;
}

void hitsFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int nVal,
                  sqlite3_value** values) {
  if (nVal != 1) {
    sqlite3_result_error(ctx, "oru_hits: one text argument expected", -1);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const int textLen = sqlite3_value_bytes(values[0]);
  int count = 0;
  if (api->xInstCount(fts, &count) != SQLITE_OK) {
    sqlite3_result_error(ctx, "oru_hits: cannot read matches", -1);
    return;
  }
  std::vector<char> wanted;
  for (int i = 0; i < count; ++i) {
    int phrase = 0, column = 0, offset = 0;
    // Only hits in column 0 are mapped, because only the single text argument is tokenized again;
    // instances that cannot be read are skipped.
    if (api->xInst(fts, i, &phrase, &column, &offset) != SQLITE_OK || column != 0 || offset < 0)
      continue;
    const int size = api->xPhraseSize(fts, phrase);
    // The offset cap bounds how far wanted may grow, so a very large offset cannot force a huge
    // allocation.
    if (size <= 0 || offset > (1 << 26)) continue;
    const size_t endToken = static_cast<size_t>(offset) + static_cast<size_t>(size);
    if (wanted.size() < endToken) wanted.resize(endToken, 0);
    // A two-token phrase at offset 3 marks wanted[3] and wanted[4].
    std::fill(wanted.begin() + offset, wanted.begin() + static_cast<std::ptrdiff_t>(endToken), 1);
  }
  TokenWalk walk;
  walk.wanted = &wanted;
  // When nothing matched, or the text is empty, no tokenizing is done and the result is an empty
  // blob.
  if (text && textLen > 0 && !wanted.empty()) api->xTokenize(fts, text, textLen, &walk, onToken);
  const std::string blob = format::packU32(walk.ranges);
  sqlite3_result_blob64(ctx, blob.data(), blob.size(), SQLITE_TRANSIENT);
}

}  // namespace

bool registerHitsFunction(sqlite3* db) {
  fts5_api* api = ftsApi(db);
  // An API older than version 2 is refused, like a missing one.
  if (!api || api->iVersion < 2) return false;
  return api->xCreateFunction(api, "oru_hits", nullptr, hitsFunction, nullptr) == SQLITE_OK;
}

}  // namespace oru::mv
