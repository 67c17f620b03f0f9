// The ordering of dictionary keywords: an ICU collator chosen by the
// dictionary's language.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace oru {

// Orders UTF-8 keywords case-blind and accent-sensitive (ICU strength
// SECONDARY): "Apple" equals "apple", "kun" differs from "kůň". Czech uses
// the Czech rules (c < č < d, h < ch < i); every other language uses the
// general Western order of "en".
//
// Thread-compatible: const methods must not run concurrently on one object
// from several threads; give each owner (or thread) its own object via clone().
class KeywordCollator {
 public:
  // Collator for a language named by its international name: "cs" for
  // "Czech" (any case), "en" for everything else, unknown or empty names
  // included. Returns nullptr only when ICU cannot build a collator at all.
  static std::unique_ptr<KeywordCollator> forLanguage(std::string_view internationalName);

  // Collator for an ICU locale name ("cs", "en"); nullptr when ICU fails.
  static std::unique_ptr<KeywordCollator> forLocale(std::string_view locale);

  ~KeywordCollator();
  KeywordCollator(const KeywordCollator&) = delete;
  KeywordCollator& operator=(const KeywordCollator&) = delete;

  // An independent copy with the same rules; nullptr when ICU fails.
  std::unique_ptr<KeywordCollator> clone() const;

  // -1, 0 or 1 as a sorts before, equal to or after b. Ill-formed UTF-8 is
  // read as U+FFFD.
  int compare(std::string_view a, std::string_view b) const;

  // Binary sort key of text: for any a, b the byte-wise (unsigned, shorter
  // first on a common prefix) comparison of sortKey(a) and sortKey(b), e.g.
  // std::string::compare or memcmp plus length, has the sign of compare(a, b).
  // Contains no zero byte (ICU's terminator is not included).
  std::string sortKey(std::string_view text) const;

  // True when text begins with prefix, case-blind and accent-sensitive: both
  // are case-folded letter by letter (simple folding, so "ß" stays one letter
  // and differs from "ss", as in compare()) and brought to NFC, then compared
  // as code-point prefixes; a prefix that ends before a combining mark of
  // text does not match ("q" is not a prefix of "q" + acute). This is a textual test, not aware
  // of multi-letter collation units: under "cs", "chata" starts with "c"
  // although "ch" sorts as a letter of its own. An empty prefix matches.
  bool startsWith(std::string_view text, std::string_view prefix) const;

  // The ICU locale of the rules: "cs" or "en".
  std::string name() const;

 private:
  struct Impl;
  explicit KeywordCollator(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace oru
