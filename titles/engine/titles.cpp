// Engine functions on titles, addresses and topics.
#include <algorithm>

#include "lang/utf8.h"
#include "titles/engine/handle_tables.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {

// ---------------------------------------------------------------------------
// Titles

HTitle hMVTitleOpen(std::string_view path, int32_t& err) {
  // openTitleFile does all its checks and the opening before the tables are locked; only
  // registering the result takes the lock. On failure the handle is 0 and err holds
  // openTitleFile's code.
  auto t = openTitleFile(std::string(path), err);
  if (!t) return 0;
  return lockTables()->addTitle(std::move(t));
}

// Same as the overload above, but the caller gets no error code, only a 0 handle on failure.
HTitle hMVTitleOpen(std::string_view path) {
  int32_t err = kErrNone;
  return hMVTitleOpen(path, err);
}

void MVTitleClose(HTitle title) {
  std::unique_ptr<TitleFile> closing = lockTables()->removeTitle(title);
  // closing is released here, after the lock.
}

// why is cleared first, so a caller never sees old text. The damage record is shared by every
// handle on the same file, so damage found through another handle is reported here too.
bool fMVTitleIsDamaged(HTitle title, std::string* why) {
  const auto t = lookup<TitleFile>(title);
  if (why) why->clear();
  if (!t || !t->isDamaged()) return false;
  if (why) *why = t->damage->what;
  return true;
}

// kInfoTopicTitle is the only kind handled, and param is the topic number. The result is the
// title's length in code points, not bytes. It is -1 for an unknown handle or kind, a topic out of
// range, or an unreadable row.
int32_t lMVTitleGetInfo(HTitle title, int32_t kind, int32_t param, std::string& out) {
  out.clear();
  const auto t = lookup<TitleFile>(title);
  if (!t || kind != kInfoTopicTitle) return -1;
  if (t->topicTitle(param, out) != kErrNone) return -1;
  return static_cast<int32_t>(utf8::length(out));
}

// An unknown handle gives 0, the same as a title with no topics.
int32_t lMVTitleTopicCount(HTitle title) {
  const auto t = lookup<TitleFile>(title);
  return t ? t->topicCount : 0;
}

// Names come sorted. If a step fails, the list stops there and the partial list is returned; check
// records the failure as damage only when it is corruption.
std::vector<std::string> MVTitleWordWheelNames(HTitle title) {
  std::vector<std::string> names;
  const auto t = lookup<TitleFile>(title);
  if (!t) return names;
  sql::Stmt st(t->db.get(), "SELECT name FROM wordwheels ORDER BY name");
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) names.push_back(st.text(0));
  t->check(rc, "reading the names of the keyword indexes");
  return names;
}

std::string MVTitleCollation(HTitle title) {
  const auto t = lookup<TitleFile>(title);
  // The value is "cs" or "en" (openTitleFile rejects any other), or empty for an unknown handle.
  return t ? t->collation : std::string();
}

// ---------------------------------------------------------------------------
// Addresses

uint32_t vaMVConvertAddr(HTitle title, uint32_t address) {
  // The address is returned unchanged when topicOf finds a topic for it, else 0. For example,
  // 0x205 gives (0x205 >> 8) - 1 = topic 1, which is kept if the title has at least 2 topics.
  const auto t = lookup<TitleFile>(title);
  return t && t->topicOf(address) >= 0 ? address : 0;
}

uint32_t vaMVConvertTopicNumber(HTitle title, int32_t topicNumber) {
  const auto t = lookup<TitleFile>(title);
  // 0 is returned for an out-of-range number; topicOf maps VA 0 to no topic, so 0 can never be
  // taken for a real address.
  if (!t || topicNumber < 0 || topicNumber >= t->topicCount) return 0;
  return encodeVA(topicNumber, 0);
}

int32_t lMVTopicNumberFromVA(HTitle title, uint32_t va) {
  const auto t = lookup<TitleFile>(title);
  // -1 stands both for an unknown handle and for a VA that names no topic of this title.
  return t ? t->topicOf(va) : -1;
}

// ---------------------------------------------------------------------------
// Topics

int32_t nMVTopicGetMarkup(HTitle title, int32_t topicNumber, std::string& out) {
  out.clear();
  const auto t = lookup<TitleFile>(title);
  // An unknown handle gives kErrHandle; otherwise body's result passes through: kErrRange or
  // kErrDamaged.
  return t ? t->body(topicNumber, out) : kErrHandle;
}

int32_t nMVTopicGetText(HTitle title, int32_t topicNumber, std::string& out) {
  std::string body;
  const int32_t rc = nMVTopicGetMarkup(title, topicNumber, body);
  // out is emptied on any error, and the error code still goes to the caller.
  out = rc == kErrNone ? markupToPlainText(body) : std::string();
  return rc;
}

std::vector<MVHotspot> MVTopicGetHotspots(HTitle title, int32_t topicNumber) {
  std::vector<MVHotspot> spots;
  const auto t = lookup<TitleFile>(title);
  std::string body;
  if (!t || t->body(topicNumber, body) != kErrNone) return spots;
  std::vector<std::pair<int32_t, int32_t>> targets;
  // markupToPlainText fills spots and targets in step, so targets[i] is the (topic, place) of
  // spots[i].
  markupToPlainText(body, &spots, &targets);
  for (size_t i = 0; i < spots.size(); ++i) {
    const auto [topic, place] = targets[i];
    // A link to a topic outside this title gets targetVA 0 instead of an address that names
    // nothing.
    spots[i].targetVA = topic >= 0 && topic < t->topicCount ? encodeVA(topic, place) : 0;
  }
  return spots;
}

}  // namespace oru::mv
