// Fuzzes the settings file parser and the registry export reader: no input may
// crash them, and whatever the parser keeps (also from a damaged text) must be
// written back and read again to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/reg_export.h"
#include "app/settings_file.h"

using namespace oru::settings_file;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ParseResult parsed = parseSettingsText(bytes);
  {
    const std::string written = serializeSettings(parsed.data);
    const ParseResult again = parseSettingsText(written);
    if (!again.ok || parsed.data != again.data) std::abort();
    if (serializeSettings(again.data) != written) std::abort();
  }

  const RegExport exported = parseRegExport(bytes);
  if (exported.ok) {
    SettingsData d;
    applyRegChanges(exported.changes, d);
    const ParseResult back = parseSettingsText(serializeSettings(d));
    if (!back.ok || d != back.data) std::abort();
  }
  return 0;
}
