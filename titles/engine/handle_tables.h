// The engine's handle tables and its one locking idiom. Internal to the
// engine.
//
// Every handle of every kind is a key into one of the tables below, numbered
// from one counter, so a handle of one kind is never valid as another. One
// engine-wide mutex guards all tables and everything they own (open files,
// loaded indexes, views). The only way in is lookup<T>(handle) or
// lockTables(): each returns a Locked<T> that holds the lock for as long as
// it lives, and through tables() reaches the other tables under the same
// lock. Nothing is locked twice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "titles/engine/keyword_index.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_file.h"

namespace oru::mv {

// An open keyword-index handle: the title it belongs to and the shared index.
struct Wheel {
  HTitle title = 0;
  TitleFile* file = nullptr;  // the title's file; the handle dies with the title
  std::shared_ptr<const KeywordIndex> index;
};

struct TopicList {
  HTitle title = 0;
  HHits hits = 0;
  std::vector<int32_t> topics;  // ascending
};

struct Hits {
  HTitle title = 0;
  HTopicList list = 0;
  std::string fts;  // the FTS5 expression of the query
};

struct View {
  HTitle title = 0;
  int32_t topic = -1;
  int32_t scroll = 0;
  int32_t paragraphs = 0;
  MVHighlightList highlights;
  uint64_t window = 0;
};

class HandleTables {
 public:
  // A fresh handle number: never 0, never one in use.
  uint32_t newHandle();

  // The entry of handle h in the table of T; nullptr when h is not one.
  template <class T>
  T* find(uint32_t h) {
    if constexpr (std::is_same_v<T, TitleFile>) {
      auto it = titles.find(h);
      return it == titles.end() ? nullptr : it->second.get();
    } else {
      auto& table = tableOf<T>();
      auto it = table.find(h);
      return it == table.end() ? nullptr : &it->second;
    }
  }
  TitleFile* title(HTitle h) { return find<TitleFile>(h); }

  // Adds an opened title; its damage record is shared with the other
  // handles open on the same file.
  HTitle addTitle(std::unique_ptr<TitleFile> t);
  // Removes a title and every handle opened on it (views showing it go
  // blank); returns the file so that the caller closes it after unlocking.
  std::unique_ptr<TitleFile> removeTitle(HTitle h);
  // Removes a topic list and its hit positions.
  void removeList(HTopicList h);

  std::unordered_map<uint32_t, std::unique_ptr<TitleFile>> titles;
  std::unordered_map<uint32_t, Wheel> wheels;
  std::unordered_map<uint32_t, TopicList> lists;
  std::unordered_map<uint32_t, Hits> hits;
  std::unordered_map<uint32_t, View> views;

 private:
  template <class T>
  auto& tableOf() {
    if constexpr (std::is_same_v<T, Wheel>)
      return wheels;
    else if constexpr (std::is_same_v<T, TopicList>)
      return lists;
    else if constexpr (std::is_same_v<T, Hits>)
      return hits;
    else
      return views;
  }
  bool used(uint32_t h) const;

  uint32_t next_ = 0;
  // The damage record of each file with open titles.
  std::map<FileId, std::weak_ptr<FileDamage>> damage_;
};

// The engine's tables and their mutex (never destroyed, so that static
// destructors may still close handles).
struct Engine {
  std::mutex mutex;
  HandleTables tables;
};
Engine& engine();

// An entry of a handle table (or the tables themselves) with the engine lock
// held: the lock is taken when this is made and released when it is dropped.
// False for a handle that is not in the table (closed, unknown or of another
// kind).
template <class T>
class Locked {
 public:
  // Locks e and looks handle up in the table of T.
  Locked(Engine& e, uint32_t handle)
      : lock_(e.mutex), tables_(e.tables), item_(tables_.find<T>(handle)) {}
  // Locks e for work on the tables themselves.
  explicit Locked(Engine& e) requires std::is_same_v<T, HandleTables>
      : lock_(e.mutex), tables_(e.tables), item_(&e.tables) {}
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  explicit operator bool() const { return item_ != nullptr; }
  T* operator->() const { return item_; }
  T& operator*() const { return *item_; }
  T* get() const { return item_; }
  // The other tables, under the same lock.
  HandleTables& tables() const { return tables_; }

 private:
  std::lock_guard<std::mutex> lock_;
  HandleTables& tables_;
  T* item_;
};

// Locks the engine and looks handle up in the table of T.
template <class T>
Locked<T> lookup(uint32_t handle) {
  return Locked<T>(engine(), handle);
}

// Locks the engine for work on the tables themselves (adding and removing).
inline Locked<HandleTables> lockTables() { return Locked<HandleTables>(engine()); }

}  // namespace oru::mv
