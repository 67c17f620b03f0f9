// Engine functions of the full-text search: queries, hit lists and the
// highlights of a hit topic.
#include <algorithm>

#include "titles/engine/fts_hits.h"
#include "titles/engine/fulltext_query.h"
#include "titles/engine/handle_tables.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::mv {

HTopicList hMVTopicListFromQuery(HTitle title, int32_t defaultOperator, std::string_view query,
                                 int32_t /*flags*/, int32_t nearDistance, HHits& hits,
                                 MVQueryError& err) {
  hits = 0;
  err = MVQueryError{};
  const auto t = lookup<TitleFile>(title);
  if (!t) {
    err.code = kErrHandle;
    return 0;
  }
  std::string fts;
  // On failure err carries a kErrQuery* code and the code point position it reports; no handles
  // are made then.
  err.code = translateQuery(query, defaultOperator, nearDistance, fts, err.position);
  if (err.code != kErrNone) return 0;
  sql::Stmt* st =
      t->prepared(t->matchStmt, "SELECT rowid FROM fulltext WHERE fulltext MATCH ?1 ORDER BY rowid",
                  "searching the full text");
  if (!st) {
    err.code = kErrDamaged;
    return 0;
  }
  TopicList list;
  list.title = title;
  st->bind(1, fts);
  int rc;
  while ((rc = st->step()) == SQLITE_ROW) {
    const int64_t topic = st->int64(0);
    // rowids are topic numbers, and rows outside the title are dropped. ORDER BY rowid keeps
    // list.topics ascending, which the binary_search in hMVHighlightsInTopic relies on.
    if (topic >= 0 && topic < t->topicCount) list.topics.push_back(static_cast<int32_t>(topic));
  }
  st->reset();
  if (rc != SQLITE_DONE) {
    // FTS5 refusing the expression is a plain SQL error; a damaged or
    // unreadable index reports corruption or an I/O error.
    t->check(rc, "searching the full text");
    // SQLITE_ERROR means FTS5 refused the expression, so it is a query syntax error; anything else
    // is treated as damage.
    err.code = sql::primary(rc) == SQLITE_ERROR ? kErrQuerySyntax : kErrDamaged;
    return 0;
  }
  HandleTables& tables = t.tables();
  const HTopicList lh = tables.newHandle();
  // The list and its hits get separate handles. The Hits entry keeps the translated expression so
  // highlights rerun the same match, and removeList drops both handles together.
  list.hits = tables.newHandle();
  hits = list.hits;
  tables.hits.emplace(list.hits, Hits{title, lh, std::move(fts)});
  tables.lists.emplace(lh, std::move(list));
  return lh;
}

int32_t lMVTopicListLength(HTopicList list) {
  const auto l = lookup<TopicList>(list);
  return l ? static_cast<int32_t>(l->topics.size()) : 0;
}

int32_t lMVTopicListLookup(HTopicList list, int32_t i) {
  const auto l = lookup<TopicList>(list);
  if (!l || i < 0 || static_cast<size_t>(i) >= l->topics.size()) return -1;
  return l->topics[static_cast<size_t>(i)];
}

// Also removes the hits handle created with the list.
void MVTopicListDestroy(HTopicList list) { lockTables()->removeList(list); }

MVHighlightList hMVHighlightsInTopic(HHits hits, int32_t topicNumber) {
  MVHighlightList result;
  const auto h = lookup<Hits>(hits);
  if (!h) return result;
  TitleFile* t = h.tables().title(h->title);
  const TopicList* l = h.tables().find<TopicList>(h->list);
  if (!t || !l) return result;
  result.topicNumber = topicNumber;
  // A topic that is not in the hit list gets topicNumber set but no ranges.
  if (!std::binary_search(l->topics.begin(), l->topics.end(), topicNumber)) return result;
  std::string body;
  if (t->body(topicNumber, body) != kErrNone) return result;
  const std::string plain = markupToPlainText(body);
  // oru_hits is registered lazily, once per title, on the first highlight request.
  if (!t->hitsFunctionReady) {
    if (!registerHitsFunction(t->db.get())) return result;
    t->hitsFunctionReady = true;
  }
  sql::Stmt* st = t->prepared(t->hitsStmt,
                              "SELECT oru_hits(fulltext, ?2) FROM fulltext"
                              " WHERE fulltext MATCH ?1 AND rowid = ?3",
                              "reading the hits of a topic");
  if (!st) return result;
  // ?2 is the plain text, not the markup, so the returned offsets index into plain.
  const int rc = st->bind(1, h->fts).bind(2, plain).bind(3, topicNumber).step();
  if (rc == SQLITE_ROW) {
    std::vector<uint32_t> pairs;
    if (format::unpackU32(st->bytes(0), pairs)) {
      // Each pair must lie inside plain. With plain.size() 20, the pair (18, 5) is rejected
      // because only 2 bytes remain after offset 18.
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] < plain.size() && pairs[i + 1] <= plain.size() - pairs[i])
          result.ranges.push_back({pairs[i], pairs[i + 1]});
    }
  } else {
    // A statement that returns no row leaves result with no ranges; check only handles the code.
    t->check(rc, "reading the hits of topic " + std::to_string(topicNumber));
  }
  st->reset();
  return result;
}

}  // namespace oru::mv
