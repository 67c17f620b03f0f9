// Parser of the title source format (docs/title-source.md).
#include "titles/compiler/title_source.h"

#include <algorithm>
#include <map>

#include "base/files.h"
#include "lang/collation.h"
#include "lang/utf8.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::titlec {
namespace {

// One @keyword line held until all topics are read: index name ("0" is the main index), keyword
// text, and the paragraph of its topic it leads to.
struct KeywordLine {
  std::string index;
  std::string text;
  int32_t place = 0;
};

// A topic as the parser collects it, before jumps are resolved and its lines are joined into one
// body.
struct TopicDraft {
  std::string title;
  std::vector<std::string> lines;   // body paragraphs
  std::vector<size_t> lineNumbers;  // source line of each paragraph
  std::vector<KeywordLine> keywords;
  int64_t paragraphs = 0;  // paragraphs of the text so far (a line may hold <br>)
};

std::string trim(std::string_view s) { return std::string(text::trim(s)); }

bool hasTab(std::string_view s) { return s.find('\t') != std::string_view::npos; }

std::string lineError(size_t line, const std::string& msg) {
  return "line " + std::to_string(line) + ": " + msg;
}

// A slash is added only when dir lacks one: ("dir/", "a.png") and ("dir", "a.png") both give
// "dir/a.png"; an empty dir leaves name unchanged.
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// True when path stays inside the directory it is relative to: not absolute,
// no ".." component.
bool staysInside(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The path is checked one '/'-separated component at a time; the loop runs while start <= size
  // so the last component is checked too: "img/../x" fails at its second component, while "a..b/c"
  // passes.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Keyword lookup of the main index for jumps: sort key -> (topic, place) of
// the keyword's lowest address.
using JumpTable = std::map<std::string, std::pair<int32_t, int32_t>>;

// Rewrites the <jump KEYWORD> tags of one body line to topic numbers.
bool resolveJumps(const std::string& line, size_t lineNo, const JumpTable& table,
                  const KeywordCollator& coll, std::string& out, std::string& error) {
  // The line is copied into out character by character; only tags named jump are rewritten.
  out.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash copies the next character as it is, so "\<jump x>" stays text and is never
    // resolved; a trailing backslash is copied alone.
    if (c == '\\') {
      out += c;
      if (i + 1 < line.size()) out += line[++i];
      continue;
    }
    // A '<' with no later '>' is plain text.
    const size_t close = c == '<' ? line.find('>', i + 1) : std::string::npos;
    if (close == std::string::npos) {
      out += c;
      continue;
    }
    const std::string tag = line.substr(i + 1, close - i - 1);
    i = close;
    // Only a tag that is exactly "jump" or starts with "jump " is rewritten; closers such as
    // "/jump" and every other tag pass through unchanged.
    if (tag.rfind("jump ", 0) != 0 && tag != "jump") {
      out += "<" + tag + ">";
      continue;
    }
    // The keyword is whatever follows "jump ", trimmed; a bare "jump" has none and is an error.
    const std::string target =
        trim(tag.size() > 4 ? std::string_view(tag).substr(5) : std::string_view());
    if (target.empty()) {
      error = lineError(lineNo, "a <jump> needs a keyword: <jump KEYWORD>text</jump>");
      return false;
    }
    // Lookup goes by collation sort key, so spellings that collate equal reach the same target.
    auto it = table.find(coll.sortKey(target));
    if (it == table.end()) {
      error = lineError(lineNo, "jump target '" + target + "' is not a keyword of the main index");
      return false;
    }
    // The place is written only when nonzero: topic 3 place 0 gives "<jump 3>", topic 3 place 2
    // gives "<jump 3:2>".
    out += "<jump " + std::to_string(it->second.first);
    if (it->second.second != 0) out += ":" + std::to_string(it->second.second);
    out += ">";
  }
  return true;
}

}  // namespace

bool parseTitleSource(std::string_view text, const std::string& baseDir, TitleSource& source,
                      std::string& error) {
  // Both outputs start empty, whatever they held before the call.
  source = TitleSource{};
  error.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::pair<std::string, std::string>> info;
  std::vector<TopicDraft> topics;
  size_t lineNo = 0;
  // Lines are split on '\n'; lineNo counts from 1, and a last line without '\n' is still read.
  while (!text.empty()) {
    ++lineNo;
    const size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // A trailing '\r' is dropped, so CRLF sources parse like LF ones.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Each line is checked for valid UTF-8 on its own, so the error names the first bad line.
    if (!utf8::isValid(raw)) {
      error = lineError(lineNo, "the text is not valid UTF-8");
      return false;
    }
    // '#' starts a comment only in the first column.
    if (!raw.empty() && raw[0] == '#') continue;  // comment
    if (!raw.empty() && raw[0] == '@') {
      // The directive word ends at the first space or tab; the rest, trimmed, is its argument.
      const size_t sp = raw.find_first_of(" \t");
      const std::string_view word = raw.substr(0, sp);
      const std::string arg = sp == std::string_view::npos ? "" : trim(raw.substr(sp + 1));
      if (word == "@info") {
        if (!topics.empty()) {
          error = lineError(lineNo, "@info must come before the first @topic");
          return false;
        }
        const size_t eq = arg.find('=');
        // An '=' is required, with a nonempty key before it.
        if (eq == std::string::npos || eq == 0) {
          error = lineError(lineNo, "@info needs KEY=VALUE");
          return false;
        }
        std::string key = arg.substr(0, eq);
        if (key.find_first_of(" \t") != std::string::npos) {
          error = lineError(lineNo, "an @info key cannot contain spaces");
          return false;
        }
        std::string value = trim(std::string_view(arg).substr(eq + 1));
        // A key "source" in any ASCII case also sets the source language, which chooses the
        // keyword collation below.
        if (text::equalsAsciiNoCase(key, "source")) source.sourceLanguage = value;
        info.emplace_back(std::move(key), std::move(value));
      } else if (word == "@baggage") {
        const size_t eq = arg.find('=');
        const std::string name =
            eq == std::string::npos ? "" : trim(std::string_view(arg).substr(0, eq));
        const std::string file =
            eq == std::string::npos ? "" : trim(std::string_view(arg).substr(eq + 1));
        if (name.empty() || file.empty()) {
          error = lineError(lineNo, "@baggage needs NAME=FILE");
          return false;
        }
        if (!staysInside(file)) {
          error = lineError(lineNo, "attached file '" + file +
                                        "' is outside the source's directory (write a path"
                                        " relative to it, without '..')");
          return false;
        }
        std::string data;
        // The path is joined to baseDir and read with the limit mv::format::kMaxValueBytes; a
        // missing file gets its own wording.
        const Status read =
            files::readFileLimited(joinPath(baseDir, file), mv::format::kMaxValueBytes, data);
        if (!read) {
          error = lineError(lineNo, "cannot read attached file '" + file + "': " +
                                        (read.isNotFound() ? "no such file" : read.message()));
          return false;
        }
        // A repeated name is caught only after its file has been read.
        if (source.baggage.count(name)) {
          error = lineError(lineNo, "attached file '" + name + "' is given twice");
          return false;
        }
        source.baggage[name] = std::move(data);
      } else if (word == "@topic") {
        if (arg.empty()) {
          error = lineError(lineNo, "@topic needs a title");
          return false;
        }
        if (hasTab(arg)) {
          error = lineError(lineNo, "a topic title cannot contain a tab");
          return false;
        }
        // Body and @keyword lines that follow belong to this topic.
        topics.push_back(TopicDraft{arg, {}, {}, {}, 0});
      } else if (word == "@keyword" || word.rfind("@keyword[", 0) == 0) {
        if (topics.empty()) {
          error = lineError(lineNo, "@keyword outside a topic (write @topic first)");
          return false;
        }
        std::string index = "0";
        // For "@keyword[geo]" the length must exceed 10 bytes, so "@keyword[]" is refused, and
        // substr(9, size - 10) takes "geo".
        if (word != "@keyword") {
          if (word.back() != ']' || word.size() <= 10) {
            error = lineError(lineNo, "write a named index as @keyword[NAME] KEYWORD");
            return false;
          }
          index = std::string(word.substr(9, word.size() - 10));
        }
        if (arg.empty()) {
          error = lineError(lineNo, "@keyword needs a keyword");
          return false;
        }
        if (hasTab(arg) || hasTab(index)) {
          error = lineError(lineNo, "a keyword or index name cannot contain a tab");
          return false;
        }
        TopicDraft& t = topics.back();
        // The keyword leads to the next paragraph to be written: after a line "a<br>b" the topic
        // holds 2 paragraphs, so a keyword here gets place 2.
        const int64_t place = t.paragraphs;
        if (place > mv::format::kMaxPlace) {
          error = lineError(lineNo, "a keyword can lead at most to paragraph 255 of its topic");
          return false;
        }
        t.keywords.push_back({index, arg, static_cast<int32_t>(place)});
      } else {
        error = lineError(lineNo,
                          "unknown directive " + std::string(word) +
                              " (use @info, @baggage, @topic, @keyword; write \\@ for a text line"
                              " beginning with @)");
        return false;
      }
      continue;
    }
    // A body line.
    std::string line(text::trimEnd(raw));
    // Blank lines before the first @topic are ignored; any other text there is an error.
    if (topics.empty()) {
      if (line.empty()) continue;
      error = lineError(lineNo, "text outside a topic (write @topic TITLE first)");
      return false;
    }
    TopicDraft& t = topics.back();
    if (line.empty() && t.lines.empty()) continue;  // blank lines before the text
    // The line is one paragraph, and one more after each line break its
    // markup writes (<br>), as the engine counts the places of a topic.
    const std::string plain = mv::markupToPlainText(line);
    // A blank line inside the text still counts as one paragraph, since its plain text has no
    // newline and adds 1.
    t.paragraphs += 1 + std::count(plain.begin(), plain.end(), '\n');
    t.lines.push_back(std::move(line));
    t.lineNumbers.push_back(lineNo);
  }

  // The topic limit is checked here, before the collation and jump passes run, as well as in
  // checkTitleSource.
  if (static_cast<int64_t>(topics.size()) > mv::format::kMaxTopics) {
    error = "too many topics (" + std::to_string(topics.size()) + "; a title holds at most " +
            std::to_string(mv::format::kMaxTopics) + ")";
    return false;
  }
  // The @info lines become info.txt in source order, repeated keys included; attaching info.txt
  // with @baggage as well is refused.
  if (!info.empty()) {
    if (source.baggage.count("info.txt")) {
      error = "info.txt is written from the @info lines; do not attach it with @baggage as well";
      return false;
    }
    source.baggage["info.txt"] = makeInfoText(info);
  }

  // The collation is made only after all lines are read, since the language comes from an @info
  // line.
  auto coll = KeywordCollator::forLanguage(source.sourceLanguage);
  if (!coll) {
    error = "cannot create the keyword collation";
    return false;
  }
  JumpTable jumps;
  // Every keyword goes to source.keywords with its topic number; only those of index "0" become
  // jump targets, and among keywords that collate equal the lowest (topic, place) pair wins: (2,0)
  // beats (2,5) and (5,0).
  for (size_t ti = 0; ti < topics.size(); ++ti) {
    for (const KeywordLine& k : topics[ti].keywords) {
      source.keywords.push_back({k.index, k.text, static_cast<int32_t>(ti), k.place});
      if (k.index != "0") continue;
      const std::pair<int32_t, int32_t> target{static_cast<int32_t>(ti), k.place};
      auto [it, inserted] = jumps.emplace(coll->sortKey(k.text), target);
      if (!inserted && target < it->second) it->second = target;
    }
  }
  // Trailing blank lines are cut before the body is built; lineNumbers stays aligned because only
  // the end is cut, and the lines are joined with <br>.
  for (TopicDraft& t : topics) {
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
    SourceTopic st;
    st.title = t.title;
    std::string resolved;
    for (size_t i = 0; i < t.lines.size(); ++i) {
      // The first jump that cannot be resolved stops the whole parse with its line number.
      if (!resolveJumps(t.lines[i], t.lineNumbers[i], jumps, *coll, resolved, error)) return false;
      if (i) st.body += "<br>";
      st.body += resolved;
    }
    source.topics.push_back(std::move(st));
  }
  // The assembled source gets the writer's own checks, so problems such as control characters in
  // titles or bad index names are also reported at parse time.
  const std::string problem = checkTitleSource(source);
  if (!problem.empty()) {
    error = problem;
    return false;
  }
  return true;
}

int compileTitleSource(const std::string& sourcePath, const std::string& outPath,
                       std::string& error, const WriteOptions& options) {
  std::string text;
  // The whole source is read into memory, limited to kMaxSourceBytes.
  if (const Status read = files::readFileLimited(sourcePath, kMaxSourceBytes, text); !read) {
    error = read.isNotFound() ? "cannot read " + sourcePath + ": no such file" : read.message();
    return 1;
  }
  const size_t slash = sourcePath.rfind('/');
  // baseDir keeps its trailing slash: "books/a.txt" gives "books/", a bare "a.txt" gives ".";
  // joinPath handles both.
  const std::string baseDir = slash == std::string::npos ? "." : sourcePath.substr(0, slash + 1);
  TitleSource source;
  if (!parseTitleSource(text, baseDir, source, error)) {
    // Parse errors are prefixed with the source path.
    error = sourcePath + ": " + error;
    return 1;
  }
  // writeTitle returns 0 or 1 and sets error itself.
  return writeTitle(source, outPath, error, options);
}

}  // namespace oru::titlec
