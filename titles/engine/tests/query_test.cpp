// Translation of the full-text query language into FTS5 expressions.
#include <gtest/gtest.h>

#include "titles/engine/fulltext_query.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {
namespace {

struct Translation {
  const char* query;
  int32_t defaultOperator;
  const char* fts;
};

// Every case runs with NEAR distance 8, which is why each expected NEAR group ends in ", 8". Each
// word is quoted, with inner quotes doubled; a prefix star stays outside the quotes. Runs of one
// operator become one group, and NEAR chains merge into a single NEAR group.
TEST(QueryTranslation, OperatorsPrecedenceAndQuoting) {
  const Translation cases[] = {
      {"horse", 0, "\"horse\""},
      {"horse house", 0, "(\"horse\" AND \"house\")"},
      {"horse house", 1, "(\"horse\" OR \"house\")"},
      // AND binds tighter than OR, whichever joins the words without an operator.
      {"a b OR c", 0, "((\"a\" AND \"b\") OR \"c\")"},
      {"a b AND c", 1, "(\"a\" OR (\"b\" AND \"c\"))"},
      {"a OR b AND c", 0, "(\"a\" OR (\"b\" AND \"c\"))"},
      {"a AND b AND c", 0, "(\"a\" AND \"b\" AND \"c\")"},
      {"a NOT b", 0, "(\"a\" NOT \"b\")"},
      {"a AND NOT b", 0, "(\"a\" NOT \"b\")"},
      {"a NOT (b OR c)", 0, "(\"a\" NOT (\"b\" OR \"c\"))"},
      {"a NEAR b", 0, "NEAR(\"a\" \"b\", 8)"},
      {"a NEAR b NEAR \"c d\"", 0, "NEAR(\"a\" \"b\" \"c d\", 8)"},
      {"x OR a NEAR b", 0, "(\"x\" OR NEAR(\"a\" \"b\", 8))"},
      {"(a OR b) c", 0, "((\"a\" OR \"b\") AND \"c\")"},
      // Lower-case operator words are words; FTS5 syntax in words stays text.
      {"and or", 0, "(\"and\" AND \"or\")"},
      {"col:horse", 0, "\"col:horse\""},
      {"say\"hi", 0, "\"say\"\"hi\""},
      {"hors*", 0, "\"hors\" *"},
      {"\"male horse\"", 0, "\"male horse\""},
      {"\"male hor\"*", 0, "\"male hor\" *"},
      // Words without a letter or digit are left out.
      {"horse , - ...", 0, "\"horse\""},
      {"kůň", 0, "\"kůň\""},
      // Numbers that are not digits are indexed words too.
      {"½ OR x²", 0, "(\"½\" OR \"x²\")"},
  };
  // SCOPED_TRACE labels any failure with the query that caused it, because all the cases share one
  // test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::string fts;
    // Only the return code and the text are checked on success; pos is not looked at.
    int32_t pos = -1;
    EXPECT_EQ(translateQuery(c.query, c.defaultOperator, 8, fts, pos), kErrNone);
    EXPECT_EQ(fts, c.fts);
  }
}

// A positive distance is written as given (3 gives 3). A negative one becomes 0, so -5 yields
// "NEAR(\"a\" \"b\", 0)".
TEST(QueryTranslation, NearDistanceIsClampedAtZero) {
  std::string fts;
  int32_t pos = 0;
  ASSERT_EQ(translateQuery("a NEAR b", 0, 3, fts, pos), kErrNone);
  EXPECT_EQ(fts, "NEAR(\"a\" \"b\", 3)");
  ASSERT_EQ(translateQuery("a NEAR b", 0, -5, fts, pos), kErrNone);
  EXPECT_EQ(fts, "NEAR(\"a\" \"b\", 0)");
}

// One rejected query with its error code and position. The position counts code points, not bytes:
// "kůň AND (" reports 9, its length in code points, where its byte length is 11.
struct Rejection {
  const char* query;
  int32_t code;
  int32_t position;  // code points
};

// In several cases the position is the end of the input, where more was expected ("horse AND"
// gives 9, "(horse" gives 6). A leading operator reports its own start: the two stray bytes and
// the space before AND put it at 3.
TEST(QueryTranslation, RejectedQueriesGiveCodeAndPosition) {
  const Rejection cases[] = {
      {"", kErrQueryEmpty, 0},
      {"  , ... ", kErrQueryEmpty, 0},
      {"AND horse", kErrQuerySyntax, 0},
      {"NOT horse", kErrQuerySyntax, 0},
      {"horse AND", kErrQuerySyntax, 9},
      {"horse OR OR cat", kErrQuerySyntax, 9},
      {"(horse", kErrQuerySyntax, 6},
      {"horse)", kErrQuerySyntax, 5},
      {"()", kErrQuerySyntax, 1},
      {"\"unclosed", kErrQuerySyntax, 0},
      {"kůň AND (", kErrQuerySyntax, 9},
      {"(a OR b) NEAR c", kErrQueryNear, 0},
      {"a NEAR (b OR c)", kErrQueryNear, 7},
      {"NEAR(horse", kErrQuerySyntax, 0},
      // Stray continuation bytes count as one character each.
      {"\x80\x80 AND", kErrQuerySyntax, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // fts starts as "stale" and pos as -1, so the checks prove that a rejection empties the text
    // and always writes a position.
    std::string fts = "stale";
    int32_t pos = -1;
    EXPECT_EQ(translateQuery(c.query, 0, 8, fts, pos), c.code);
    EXPECT_EQ(pos, c.position);
    EXPECT_EQ(fts, "");
  }
}

// These queries must come back as kErrQueryTooComplex, not overflow the stack. Ten thousand open
// brackets and a thousand words are refused, while 150 words pass.
TEST(QueryTranslation, DeepOrHugeQueriesAreRefusedNotCrashing) {
  std::string deep(10000, '(');
  deep += "a";
  std::string fts;
  int32_t pos = 0;
  EXPECT_EQ(translateQuery(deep, 0, 8, fts, pos), kErrQueryTooComplex);
  std::string many;
  // The words are w0 to w999, each with a trailing space, joined by the default operator.
  for (int i = 0; i < 1000; ++i) many += "w" + std::to_string(i) + " ";
  EXPECT_EQ(translateQuery(many, 0, 8, fts, pos), kErrQueryTooComplex);
  std::string fine;
  for (int i = 0; i < 150; ++i) fine += "w" + std::to_string(i) + " ";
  // defaultOperator 1 joins these 150 words with OR.
  EXPECT_EQ(translateQuery(fine, 1, 8, fts, pos), kErrNone);
}

}  // namespace
}  // namespace oru::mv
