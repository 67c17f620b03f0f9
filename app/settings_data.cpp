/*
 * Implements case-blind names for the settings model: names compare and key by Unicode case
 * folding, with ASCII folded directly and each invalid UTF-8 byte kept as its own unit. Section
 * and SettingsData search their vectors linearly with sameName(), keeping the first spelling and
 * insertion order. eraseTree() uses a folded prefix test to drop a section with everything below
 * it.
 */
#include "app/settings_data.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "lang/utf8.h"

namespace oru::settings_file {
namespace {

// Next case-folded unit of a name: a folded code point, or an invalid byte
// mapped above the code point range so that it only matches itself.
UChar32 nextFolded(std::string_view s, std::int32_t& i) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto len = static_cast<std::int32_t>(s.size());
  const std::uint8_t b = p[i];
  if (b < 0x80) {
    ++i;
    return (b >= 'A' && b <= 'Z') ? b + 32 : b;
  }
  const std::int32_t start = i;
  UChar32 c;
  U8_NEXT(p, i, len, c);
  // U8_NEXT gives a negative c for an ill-formed sequence; the scan restarts one byte after start,
  // so each bad byte is its own unit, e.g. 0xC3 then 'x' gives 0x1100C3, then 'x'.
  if (c < 0) {
    i = start + 1;
    return 0x110000 + b;
  }
  return static_cast<UChar32>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

// True when `name` is `base` or lies below it.
bool isSameOrBelow(std::string_view name, std::string_view base) {
  // An empty base is the root: every section lies below it, so eraseTree("") removes all.
  if (base.empty()) return true;
  const std::string n = foldName(name), b = foldName(base);
  // The byte after the folded prefix must be a backslash: with base "Status", "status\Options"
  // matches but "StatusBar" does not.
  return n == b || (n.size() > b.size() && n.compare(0, b.size(), b) == 0 && n[b.size()] == '\\');
}

}  // namespace

std::string foldName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::int32_t i = 0;
  while (i < static_cast<std::int32_t>(s.size())) {
    const UChar32 c = nextFolded(s, i);
    // Values from 0x110000 up are invalid bytes from nextFolded(), written back as that same
    // single byte.
    if (c >= 0x110000) {
      out.push_back(static_cast<char>(c - 0x110000));
    } else {
      char buf[4];
      std::int32_t n = 0;
      U8_APPEND_UNSAFE(buf, n, c);
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  std::int32_t i = 0, j = 0;
  const auto na = static_cast<std::int32_t>(a.size()), nb = static_cast<std::int32_t>(b.size());
  // ASCII runs compare directly.
  while (i < na && j < nb) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    // The fast path stops at the first non-ASCII byte on either side; the loop below resumes at
    // the same positions with full folding.
    if ((x | y) >= 0x80) break;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    ++i;
    ++j;
  }
  while (i < na && j < nb) {
    if (nextFolded(a, i) != nextFolded(b, j)) return false;
  }
  // Both names must be used up: "ab" against "abc" gives false.
  return i == na && j == nb;
}

bool normalizeSection(std::string_view section, std::string& out) {
  while (!section.empty() && section.back() == '\\') section.remove_suffix(1);
  if (!utf8::isValid(section)) return false;
  if (!section.empty() && section.front() == '\\') return false;
  if (section.find("\\\\") != std::string_view::npos) return false;
  for (char c : section) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  out.assign(section);
  return true;
}

const Value* Section::find(std::string_view n) const {
  for (const auto& v : values)
    if (sameName(v.name, n)) return &v;
  return nullptr;
}

Value* Section::find(std::string_view n) {
  for (auto& v : values)
    if (sameName(v.name, n)) return &v;
  return nullptr;
}

void Section::set(Value v) {
  // The replaced value keeps the existing spelling and position: setting "COLOR" over "Color"
  // leaves the name "Color" with the new kind and data.
  if (Value* old = find(v.name)) {
    std::string keepName = std::move(old->name);
    *old = std::move(v);
    old->name = std::move(keepName);
  } else {
    values.push_back(std::move(v));
  }
}

bool Section::erase(std::string_view n) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (sameName(it->name, n)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

const Section* SettingsData::findSection(std::string_view n) const {
  for (const auto& s : sections)
    if (sameName(s.name, n)) return &s;
  return nullptr;
}

Section& SettingsData::section(std::string_view n) {
  for (auto& s : sections)
    if (sameName(s.name, n)) return s;
  sections.push_back(Section{std::string(n), {}});
  return sections.back();
}

int SettingsData::eraseTree(std::string_view n) {
  const auto before = sections.size();
  sections.erase(std::remove_if(sections.begin(), sections.end(),
                                [&](const Section& s) { return isSameOrBelow(s.name, n); }),
                 sections.end());
  return static_cast<int>(before - sections.size());
}

std::size_t SettingsData::valueCount() const {
  std::size_t n = 0;
  for (const auto& s : sections) n += s.values.size();
  return n;
}

}  // namespace oru::settings_file
