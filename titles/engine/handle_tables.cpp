// The handle tables: numbering, adding and removing titles with everything
// opened on them.
#include "titles/engine/handle_tables.h"

namespace oru::mv {

Engine& engine() {
  static Engine* e = new Engine;  // never destroyed: safe to use from static destructors
  return *e;
}

// Titles, wheels, lists, hits and views share one number space, so a handle appears in at most one
// table.
bool HandleTables::used(uint32_t h) const {
  return titles.count(h) || wheels.count(h) || lists.count(h) || hits.count(h) || views.count(h);
}

// Counting wraps past the top of uint32_t; 0 and numbers still in use are skipped, so 0 is never
// returned.
uint32_t HandleTables::newHandle() {
  do {
    ++next_;
  } while (next_ == 0 || used(next_));
  return next_;
}

HTitle HandleTables::addTitle(std::unique_ptr<TitleFile> t) {
  // Expired entries are pruned first, so a fileId whose titles all closed starts with a fresh
  // damage record.
  std::erase_if(damage_, [](const auto& kv) { return kv.second.expired(); });
  // Titles open on the same fileId share one FileDamage: the first opener's object is recorded,
  // and later openers adopt it.
  std::weak_ptr<FileDamage>& shared = damage_[t->fileId];
  if (auto known = shared.lock())
    t->damage = std::move(known);
  else
    shared = t->damage;
  const HTitle h = newHandle();
  titles.emplace(h, std::move(t));
  return h;
}

std::unique_ptr<TitleFile> HandleTables::removeTitle(HTitle h) {
  auto it = titles.find(h);
  if (it == titles.end()) return nullptr;
  // The TitleFile is returned instead of destroyed, so the caller decides when it is closed.
  std::unique_ptr<TitleFile> closing = std::move(it->second);
  titles.erase(it);
  // Closing a title removes its wheels, lists and hits. Its views keep their window but are reset
  // to an empty state with no title.
  std::erase_if(wheels, [&](const auto& kv) { return kv.second.title == h; });
  std::erase_if(lists, [&](const auto& kv) { return kv.second.title == h; });
  std::erase_if(hits, [&](const auto& kv) { return kv.second.title == h; });
  for (auto& [handle, v] : views)
    if (v.title == h) v = View{0, -1, 0, 0, {}, v.window};
  return closing;
}

// A list's hits handle is erased with it, so no Hits entry outlives its list.
void HandleTables::removeList(HTopicList h) {
  auto it = lists.find(h);
  if (it == lists.end()) return;
  hits.erase(it->second.hits);
  lists.erase(it);
}

}  // namespace oru::mv
