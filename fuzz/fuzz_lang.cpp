// Text routines on arbitrary bytes: no crash, and the invariants that callers
// rely on (symmetry of the match grade, sort keys ordered like compare(),
// accent folding idempotent) hold for any input, valid UTF-8 or not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lang/collation.h"
#include "lang/languages.h"
#include "lang/text.h"
#include "lang/xlat.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto czech = oru::KeywordCollator::forLanguage("Czech");
  static const oru::clsLanguages languages;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = size ? data[0] % (size + 1) : 0;
  const std::string_view a = all.substr(0, cut), b = all.substr(cut);

  const std::string folded = oru::xlat(all);
  check(folded.size() <= all.size() && oru::xlat(folded) == folded);

  check(oru::matchLength(a, b) == oru::matchLength(b, a));
  check(oru::matchLength(a, a) == (a.empty() ? -1 : 0));
  (void)oru::toUpperLocale(all);

  const int ab = czech->compare(a, b);
  check(ab == -czech->compare(b, a));
  check(sign(czech->sortKey(a).compare(czech->sortKey(b))) == ab);
  check(czech->startsWith(a, a));
  check(oru::compareText(a, b) == -oru::compareText(b, a));

  (void)languages.LocalName2Index(a);
  (void)languages.International2dbLocale(b);
  (void)oru::isSameLanguage(a, b);
  return 0;
}
