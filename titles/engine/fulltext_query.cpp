// Parser of the full-text query language (words, AND, OR, NOT, NEAR,
// parentheses) and its FTS5 rendering.
#include "titles/engine/fulltext_query.h"

#include <unicode/uchar.h>

#include <memory>
#include <vector>

#include "lang/utf8.h"
#include "titles/engine/mvengine.h"

namespace oru::mv {
namespace {

// Limits on parenthesis nesting and on the number of terms; the NEAR distance is clamped to
// kMaxNearDistance.
constexpr int kMaxDepth = 64;
constexpr int kMaxTerms = 200;
constexpr int32_t kMaxNearDistance = 1000000;

enum class Tok { Term, And, Or, Not, Near, LParen, RParen, End };

struct Token {
  Tok type = Tok::End;
  std::string text;     // for Term: the word or the phrase's content
  bool prefix = false;  // Term written with a trailing '*'
  int32_t pos = 0;      // code point offset in the query
};

// Only ASCII whitespace separates words; other Unicode spaces stay inside a word.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// True when text holds a character that the full-text tokenizer indexes
// (letters, numbers of every kind such as "½" or "²", private-use characters).
bool searchable(std::string_view text) {
  // Stops at the first letter, number or private-use code point, so "--" or "!?" count as not
  // searchable.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<UChar32>(utf8::next(text, i));
    if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK)) != 0) return true;
  }
  return false;
}

// Turns the query into tokens, each carrying its code point position for error reporting.
class Lexer {
 public:
  explicit Lexer(std::string_view q) : q_(q) {}

  // Splits the whole query. Returns kErrNone or kErrQuerySyntax (unclosed
  // quote) with errorPos set.
  int32_t run(std::vector<Token>& out, int32_t& errorPos) {
    while (true) {
      while (i_ < q_.size() && isSpace(q_[i_])) advance();
      if (i_ >= q_.size()) break;
      Token t;
      t.pos = cp_;
      const char c = q_[i_];
      if (c == '(' || c == ')') {
        t.type = c == '(' ? Tok::LParen : Tok::RParen;
        advance();
        out.push_back(std::move(t));
        continue;
      }
      // A quoted phrase runs to the next quote with no escape, so a phrase cannot contain a quote
      // character.
      if (c == '"') {
        advance();
        const size_t start = i_;
        while (i_ < q_.size() && q_[i_] != '"') advance();
        // An unclosed quote is reported at the position of its opening quote.
        if (i_ >= q_.size()) {
          errorPos = t.pos;
          return kErrQuerySyntax;
        }
        t.text = std::string(q_.substr(start, i_ - start));
        advance();  // closing quote
        if (i_ < q_.size() && q_[i_] == '*') {
          t.prefix = true;
          advance();
        }
        t.type = Tok::Term;
        // A phrase with nothing searchable is dropped silently, like an unsearchable word.
        if (searchable(t.text)) out.push_back(std::move(t));
        continue;
      }
      const size_t start = i_;
      while (i_ < q_.size() && !isSpace(q_[i_]) && q_[i_] != '(' && q_[i_] != ')') advance();
      std::string_view word = q_.substr(start, i_ - start);
      // Operators are recognized only in exact upper case; "and" or "Or" are plain terms.
      if (word == "AND")
        t.type = Tok::And;
      else if (word == "OR")
        t.type = Tok::Or;
      else if (word == "NOT")
        t.type = Tok::Not;
      else if (word == "NEAR")
        t.type = Tok::Near;
      else {
        t.type = Tok::Term;
        // A lone "*" does not become a prefix term: it stays the whole word and is dropped as
        // unsearchable.
        if (word.size() > 1 && word.back() == '*') {
          t.prefix = true;
          word.remove_suffix(1);
        }
        // Unsearchable words vanish, so "a - b" lexes the same as "a b".
        if (!searchable(word)) continue;
        t.text = std::string(word);
      }
      out.push_back(std::move(t));
    }
    // An End token is always appended, so peek() never reads past the vector.
    Token end;
    end.type = Tok::End;
    end.pos = cp_;
    out.push_back(end);
    return kErrNone;
  }

 private:
  // Moves one character on. The lexer only stops at ASCII characters, which
  // never lie inside a character, so byte offsets and character counts stay
  // in step.
  void advance() {
    utf8::next(q_, i_);
    ++cp_;
  }

  std::string_view q_;
  size_t i_ = 0;
  int32_t cp_ = 0;
};

struct Node {
  enum Kind { Term, And, Or, Not, Near } kind = Term;
  std::string text;
  bool prefix = false;
  std::vector<std::unique_ptr<Node>> kids;  // And/Or/Not: 2; Near: 2 or more terms
};

std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
  auto n = std::make_unique<Node>();
  n->kind = k;
  n->kids.push_back(std::move(a));
  n->kids.push_back(std::move(b));
  return n;
}

// Recursive descent with OR binding loosest, then AND, NOT, NEAR and finally terms or groups.
// Words written without an operator are joined at the AND level when defaultAnd_ is set, and at
// the OR level otherwise.
class Parser {
 public:
  Parser(const std::vector<Token>& toks, bool defaultAnd) : t_(toks), defaultAnd_(defaultAnd) {}

  std::unique_ptr<Node> parse() {
    auto n = orExpr();
    // Tokens left over after a complete expression, such as a stray ")", are a syntax error at
    // that token.
    if (n && peek().type != Tok::End) fail(kErrQuerySyntax, peek().pos);
    // Any recorded error yields nullptr, even when a partial tree was built.
    return error ? nullptr : std::move(n);
  }

  int32_t error = kErrNone;
  int32_t errorPos = 0;

 private:
  const Token& peek() const { return t_[k_]; }
  bool startsPrimary() const { return peek().type == Tok::Term || peek().type == Tok::LParen; }
  // Only the first error is kept; later failures during unwinding do not move the reported
  // position.
  std::unique_ptr<Node> fail(int32_t code, int32_t pos) {
    if (!error) {
      error = code;
      errorPos = pos;
    }
    return nullptr;
  }

  std::unique_ptr<Node> orExpr() {
    auto left = andExpr();
    while (left) {
      if (peek().type == Tok::Or) {
        ++k_;
      } else if (!(!defaultAnd_ && startsPrimary())) {
        break;
      }
      auto right = andExpr();
      if (!right) return nullptr;
      left = binary(Node::Or, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Node> andExpr() {
    auto left = notExpr();
    while (left) {
      bool negate = false;
      if (peek().type == Tok::And) {
        ++k_;
        // AND directly followed by NOT builds a Not node instead of And(a, Not ...).
        if (peek().type == Tok::Not) {  // "a AND NOT b" is "a NOT b"
          ++k_;
          negate = true;
        }
      } else if (!(defaultAnd_ && startsPrimary())) {
        break;
      }
      auto right = notExpr();
      if (!right) return nullptr;
      left = binary(negate ? Node::Not : Node::And, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Node> notExpr() {
    auto left = nearExpr();
    // NOT is left-associative: "a NOT b NOT c" is (a NOT b) NOT c.
    while (left && peek().type == Tok::Not) {
      ++k_;
      auto right = nearExpr();
      if (!right) return nullptr;
      left = binary(Node::Not, std::move(left), std::move(right));
    }
    return left;
  }

  // NEAR accepts only terms. "a NEAR b NEAR c" gives one Near node with three children, and a
  // group as an operand fails with kErrQueryNear at that group's position.
  std::unique_ptr<Node> nearExpr() {
    const int32_t firstPos = peek().pos;
    auto first = primary();
    if (!first || peek().type != Tok::Near) return first;
    if (first->kind != Node::Term) return fail(kErrQueryNear, firstPos);
    auto n = std::make_unique<Node>();
    n->kind = Node::Near;
    n->kids.push_back(std::move(first));
    while (peek().type == Tok::Near) {
      ++k_;
      const int32_t pos = peek().pos;
      auto next = primary();
      if (!next) return nullptr;
      if (next->kind != Node::Term) return fail(kErrQueryNear, pos);
      n->kids.push_back(std::move(next));
    }
    return n;
  }

  std::unique_ptr<Node> primary() {
    const Token& t = peek();
    if (t.type == Tok::Term) {
      // Terms are counted across the whole query, including those inside groups.
      if (++terms_ > kMaxTerms) return fail(kErrQueryTooComplex, t.pos);
      auto n = std::make_unique<Node>();
      n->text = t.text;
      n->prefix = t.prefix;
      ++k_;
      return n;
    }
    if (t.type == Tok::LParen) {
      // depth_ is decremented only on success; any failure aborts the whole parse anyway.
      if (++depth_ > kMaxDepth) return fail(kErrQueryTooComplex, t.pos);
      ++k_;
      auto inner = orExpr();
      if (!inner) return nullptr;
      if (peek().type != Tok::RParen) return fail(kErrQuerySyntax, peek().pos);
      ++k_;
      --depth_;
      return inner;
    }
    // An operator or End where an operand is expected, as in "a AND" or "OR b", is a syntax error
    // at that token.
    return fail(kErrQuerySyntax, t.pos);
  }

  const std::vector<Token>& t_;
  bool defaultAnd_;
  size_t k_ = 0;
  int depth_ = 0;
  int terms_ = 0;
};

// Writes an FTS5 string literal with inner quotes doubled: ab"c becomes "ab""c". A prefix term is
// followed by " *".
void quoteTerm(const Node& n, std::string& out) {
  out += '"';
  for (char c : n.text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  if (n.prefix) out += " *";
}

void renderInner(const Node& n, int32_t nearDistance, std::string& out);

void render(const Node& n, int32_t nearDistance, std::string& out) {
  switch (n.kind) {
    case Node::Term:
      quoteTerm(n, out);
      return;
    case Node::Near:
      out += "NEAR(";
      for (size_t i = 0; i < n.kids.size(); ++i) {
        if (i) out += ' ';
        quoteTerm(*n.kids[i], out);
      }
      // All operands go into one NEAR group with the clamped distance, e.g. NEAR("a" "b", 10).
      out += ", " + std::to_string(nearDistance) + ")";
      return;
    default:
      out += '(';
      renderInner(n, nearDistance, out);
      out += ')';
      return;
  }
}

// The operands of a binary node without its own parentheses; chains of the
// same AND or OR stay flat so that long queries do not nest deeply.
void renderInner(const Node& n, int32_t nearDistance, std::string& out) {
  const Node& left = *n.kids[0];
  // And(And(a, b), c) renders as (a AND b AND c). NOT chains keep their parentheses because NOT is
  // not associative. The right operand always goes through render, so a binary node there gets its
  // own parentheses.
  if (left.kind == n.kind && n.kind != Node::Not)
    renderInner(left, nearDistance, out);
  else
    render(left, nearDistance, out);
  out += n.kind == Node::And ? " AND " : n.kind == Node::Or ? " OR " : " NOT ";
  render(*n.kids[1], nearDistance, out);
}

}  // namespace

int32_t translateQuery(std::string_view query, int32_t defaultOperator, int32_t nearDistance,
                       std::string& fts, int32_t& errorPosition) {
  fts.clear();
  errorPosition = 0;
  std::vector<Token> toks;
  if (int32_t e = Lexer(query).run(toks, errorPosition); e != kErrNone) return e;
  // A query of only spaces or unsearchable words is kErrQueryEmpty at position 0.
  if (toks.size() == 1) {  // only the end marker
    errorPosition = 0;
    return kErrQueryEmpty;
  }
  // defaultOperator 0 selects AND for words without an operator; any other value selects OR.
  Parser p(toks, defaultOperator == 0);
  auto root = p.parse();
  if (!root) {
    errorPosition = p.errorPos;
    // Falls back to kErrQuerySyntax if the parser returned no tree without recording an error.
    return p.error ? p.error : kErrQuerySyntax;
  }
  // Out-of-range distances are clamped before rendering: -5 becomes 0.
  if (nearDistance < 0) nearDistance = 0;
  if (nearDistance > kMaxNearDistance) nearDistance = kMaxNearDistance;
  render(*root, nearDistance, fts);
  return kErrNone;
}

}  // namespace oru::mv
