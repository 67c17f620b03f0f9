// Fuzzes the settings file parser and the registry export reader: no input may
// crash them, and whatever the parser accepts must be written back and read
// again to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings_file.h"

using namespace oru::settings_file;

namespace {

bool same(const SettingsData& a, const SettingsData& b) {
  if (a.sections.size() != b.sections.size()) return false;
  for (std::size_t i = 0; i < a.sections.size(); ++i) {
    const auto &x = a.sections[i], &y = b.sections[i];
    if (x.name != y.name || x.values.size() != y.values.size()) return false;
    for (std::size_t j = 0; j < x.values.size(); ++j) {
      const auto &u = x.values[j], &v = y.values[j];
      if (u.name != v.name || u.kind != v.kind || u.number != v.number || u.text != v.text)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ParseResult parsed = parseSettingsText(bytes);
  if (parsed.ok) {
    const std::string written = serializeSettings(parsed.data);
    const ParseResult again = parseSettingsText(written);
    if (!again.ok || !same(parsed.data, again.data)) std::abort();
    if (serializeSettings(again.data) != written) std::abort();
  }

  const RegExport exported = parseRegExport(bytes);
  if (exported.ok) {
    SettingsData d;
    applyRegChanges(exported.changes, d);
    const ParseResult back = parseSettingsText(serializeSettings(d));
    if (!back.ok || !same(d, back.data)) std::abort();
  }
  return 0;
}
