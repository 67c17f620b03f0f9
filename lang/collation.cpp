#include "lang/collation.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "lang/utf8.h"

namespace oru {

struct KeywordCollator::Impl {
  std::unique_ptr<icu::Collator> coll;
  std::string locale;
};

namespace {

icu::StringPiece piece(std::string_view s) {
  return icu::StringPiece(s.data(), static_cast<int32_t>(s.size()));
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
    if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Case-folded (simple, letter by letter) and NFC-normalised form of text, for
// prefix tests. Simple folding keeps "ß" one letter, as the collator does.
std::string prefixFold(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, text.size(), c);
    if (c < 0) {
      i = start + 1;
      folded.push_back(static_cast<char>(s[start]));  // ill-formed: kept as it is
      continue;
    }
    c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    char buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    folded.append(buf, static_cast<size_t>(n));
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return folded;
  if (nfc->isNormalizedUTF8(piece(folded), status) && U_SUCCESS(status)) return folded;
  status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  nfc->normalizeUTF8(0, piece(folded), sink, nullptr, status);
  return U_FAILURE(status) ? folded : out;
}

}  // namespace

KeywordCollator::KeywordCollator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeywordCollator::~KeywordCollator() = default;

std::unique_ptr<KeywordCollator> KeywordCollator::forLanguage(std::string_view internationalName) {
  // International names are ASCII; any case of "Czech" selects the Czech rules.
  return forLocale(equalsIgnoreAsciiCase(internationalName, "Czech") ? "cs" : "en");
}

std::unique_ptr<KeywordCollator> KeywordCollator::forLocale(std::string_view locale) {
  const std::string name(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> coll(
      icu::Collator::createInstance(icu::Locale(name.c_str()), status));
  if (U_FAILURE(status) || !coll) return nullptr;
  coll->setStrength(icu::Collator::SECONDARY);
  // Keywords may arrive decomposed (e.g. pasted text); compare them as their
  // composed forms so that "ů" and "u" + ring are the same keyword.
  coll->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  if (U_FAILURE(status)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->coll = std::move(coll);
  impl->locale = name;
  return std::unique_ptr<KeywordCollator>(new KeywordCollator(std::move(impl)));
}

std::unique_ptr<KeywordCollator> KeywordCollator::clone() const {
  std::unique_ptr<icu::Collator> copy(impl_->coll->clone());
  if (!copy) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->coll = std::move(copy);
  impl->locale = impl_->locale;
  return std::unique_ptr<KeywordCollator>(new KeywordCollator(std::move(impl)));
}

int KeywordCollator::compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = impl_->coll->compareUTF8(piece(a), piece(b), status);
  if (U_FAILURE(status)) {
    // Only on resource failure inside ICU: fall back to a stable byte order.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string KeywordCollator::sortKey(std::string_view text) const {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(piece(text));
  uint8_t small[256];
  int32_t n = impl_->coll->getSortKey(u, small, sizeof small);
  std::string key;
  if (n <= static_cast<int32_t>(sizeof small)) {
    key.assign(reinterpret_cast<const char*>(small), static_cast<size_t>(n));
  } else {
    std::vector<uint8_t> big(static_cast<size_t>(n));
    n = impl_->coll->getSortKey(u, big.data(), n);
    key.assign(reinterpret_cast<const char*>(big.data()), static_cast<size_t>(n));
  }
  // ICU ends the key with a zero byte; without it the key is still ordered
  // correctly as a byte string and can be held in any container.
  if (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

bool KeywordCollator::startsWith(std::string_view text, std::string_view prefix) const {
  if (prefix.empty()) return true;
  if (isAscii(text) && isAscii(prefix)) {
    return prefix.size() <= text.size() &&
           equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
  }
  const std::string t = prefixFold(text);
  const std::string p = prefixFold(prefix);
  if (p.size() > t.size() || t.compare(0, p.size(), p) != 0) return false;
  if (p.size() == t.size()) return true;
  // A combining mark right after the prefix belongs to its last letter
  // ("q" + acute is an accented letter), so the prefix does not match there.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return true;
  size_t i = p.size();
  if (utf8::isContinuation(static_cast<unsigned char>(t[i]))) return false;  // inside a letter
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(t.data()), i, t.size(), c);
  return c < 0 || nfc->hasBoundaryBefore(c);
}

std::string KeywordCollator::name() const { return impl_->locale; }

}  // namespace oru
