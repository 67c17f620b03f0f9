// The engine function on attached files (baggage).
#include "titles/engine/handle_tables.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {

// Looks up one attached file by its exact name. size and err are set on every path, and size stays
// 0 unless a row is found. An unknown handle gives kErrHandle, and a statement that cannot be
// prepared gives kErrDamaged; both return nullopt.
std::optional<std::string> hMVBaggageGetFile(HTitle title, std::string_view name, int32_t /*flags*/,
                                             int32_t /*reserved1*/, int32_t /*reserved2*/,
                                             int64_t& size, int32_t& err) {
  size = 0;
  const auto t = lookup<TitleFile>(title);
  if (!t) {
    err = kErrHandle;
    return std::nullopt;
  }
  sql::Stmt* st = t->prepared(t->baggageStmt, "SELECT data FROM baggage WHERE name = ?1",
                              "reading an attached file");
  if (!st) {
    err = kErrDamaged;
    return std::nullopt;
  }
  const int rc = t->check(st->bind(1, name).step(), "reading an attached file");
  if (rc != SQLITE_ROW) {
    // Only SQLITE_DONE means no row has that name and maps to kErrNotFound; any other step result
    // counts as damage.
    err = rc == SQLITE_DONE ? kErrNotFound : kErrDamaged;
    // The statement is cached on the title, so it is reset on every exit to stay usable for the
    // next lookup.
    st->reset();
    return std::nullopt;
  }
  std::string data = st->text(0);
  st->reset();
  size = static_cast<int64_t>(data.size());
  err = kErrNone;
  return data;
}

}  // namespace oru::mv
