// Translation of the engine's full-text query language into an FTS5 MATCH
// expression. Every word of the user's text reaches FTS5 only as a quoted
// string, so no user text is ever read as FTS5 syntax.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oru::mv {

// Translates query (language: see hMVTopicListFromQuery in mvengine.h) into
// fts. Returns kErrNone, or a kErrQuery* code with errorPosition set to the
// character (code point) offset where the problem lies; fts is then empty.
// defaultOperator: 0 joins words without an operator by AND, anything else by
// OR. nearDistance: words allowed between NEAR operands (negative counts as 0).
int32_t translateQuery(std::string_view query, int32_t defaultOperator, int32_t nearDistance,
                       std::string& fts, int32_t& errorPosition);

}  // namespace oru::mv
