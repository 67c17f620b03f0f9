// The FTS5 auxiliary function oru_hits(fulltext, text): byte ranges in text
// of the tokens that matched the query in the current row.
#pragma once

#include <sqlite3.h>

namespace oru::mv {

// Registers oru_hits on db. Its second argument must be the text that was
// indexed for the row; the result is a blob of little-endian 32-bit
// (offset, length) pairs in text order, adjacent matched tokens kept apart.
// Returns false when FTS5 is not available on db.
bool registerHitsFunction(sqlite3* db);

}  // namespace oru::mv
