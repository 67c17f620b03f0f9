#include "library/clipboard_word.h"

#include <gtest/gtest.h>

#include <string>

namespace oru {
namespace {

TEST(ClipboardWord, Cuts) {
  const std::string letters80 = std::string(26 * 3, 'x') + "yz";  // 80 characters
  const struct {
    std::string in;
    bool ignoreSpaces, leaveChars;
    std::string out;
  } cases[] = {
      // A word in brackets followed by a comma.
      {"(apple),", true, true, "apple"},
      {"(apple),", true, false, "(apple),"},
      // Two spaces on either side.
      {"  apple  ", true, true, "apple"},
      {"  apple  ", false, true, "  apple"},
      // A code of capitals and digits joined by hyphens: its letters, run together.
      {"ABC-123-DEF", true, true, "ABCDEF"},
      {"ABC-123-DEF", true, false, "ABC-123-DEF"},
      // Codes 33-64 and 91-96 go; letters, spaces and all above "z" stay.
      {"a!\"#$%&'()*+,-./0123456789:;<=>?@b", true, true, "ab"},
      {"[x]\\^_`y", true, true, "xy"},
      {"{x|y}~", true, true, "{x|y}~"},
      {"žluťoučký kůň, 2×", true, true, "žluťoučký kůň ×"},
      {"Straße.", true, true, "Straße"},
      // Inner spaces stay; a space left before a removed comma stays too.
      {"apple pie", true, true, "apple pie"},
      {"apple ,", true, true, "apple "},
      // A line copied with its end; control characters inside become spaces.
      {"apple\r\n", true, true, "apple"},
      {"\tapple", true, true, "apple"},
      {"ap\tple", true, true, "ap ple"},
      // Empty before or after the cuts: still a (empty) word.
      {"", true, true, ""},
      {"   ", false, false, ""},
      {"12.3.", true, true, ""},
      // 80 characters: the first 50.
      {letters80, true, true, std::string(50, 'x')},
      // The cut comes before anything else: leading spaces count in the 50.
      {std::string(48, ' ') + "apple", true, true, "ap"},
      {std::string(48, ' ') + "apple", false, true, std::string(48, ' ') + "ap"},
      {"apple" + std::string(45, ' ') + "pie", true, true, "apple"},
      // Characters, not bytes: 60 two-byte letters give 50.
      {[] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "č";
         return s;
       }(),
       true, true,
       [] {
         std::string s;
         for (int i = 0; i < 50; ++i) s += "č";
         return s;
       }()},
      // Ill-formed UTF-8 reads as U+FFFD, which stays (above "z").
      {"\xff"
       "apple",
       true, true,
       "\xEF\xBF\xBD"
       "apple"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(clipboardWord(c.in, {c.ignoreSpaces, c.leaveChars}), c.out);
  }
}

TEST(ClipboardWord, MegabyteTextGivesItsFirstWord) {
  std::string text = " (apple), ";
  text.append(std::size_t{4} << 20, 'b');
  const std::string word = clipboardWord(text, {});
  EXPECT_EQ(word, "apple " + std::string(40, 'b'));
}

}  // namespace
}  // namespace oru
