// A run of settings writes that stops at the first one the store refuses:
// the dialogs store their values in order and, when the store fails, tell
// the user the store's reason and stay open instead of claiming success.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings.h"

namespace oru::ui {

class SettingsWrites {
 public:
  // Each write is skipped once an earlier one failed; each returns ok().
  bool number(std::string_view section, std::string_view name, std::int32_t value) {
    if (ok()) take(writeSettingNumber(section, name, value));
    return ok();
  }
  bool check(std::string_view section, std::string_view name, bool ticked) {
    return number(section, name, ticked ? 1 : 0);
  }
  bool text(std::string_view section, std::string_view name, std::string_view value) {
    if (ok()) take(writeSettingText(section, name, value));
    return ok();
  }
  // The whole list (items and counter) in one write.
  bool list(std::string_view section, std::string_view prefix,
            const std::vector<std::string>& items) {
    if (ok()) take(writeSettingList(section, prefix, items));
    return ok();
  }

  bool ok() const { return error_.empty(); }
  // Why the failed write failed ("" when none failed).
  const std::string& error() const { return error_; }
  // What the store noticed on the way (a damaged file kept aside), once each.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  void take(SettingsResult r) {
    if (!r.ok) error_ = r.error.empty() ? std::string("neznámá chyba") : std::move(r.error);
    for (std::string& n : r.notices)
      if (std::find(notices_.begin(), notices_.end(), n) == notices_.end())
        notices_.push_back(std::move(n));
  }

  std::string error_;
  std::vector<std::string> notices_;
};

}  // namespace oru::ui
