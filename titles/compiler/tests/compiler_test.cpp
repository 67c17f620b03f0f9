// The title source compiler and the title writer: errors with line numbers,
// refusal of what the format cannot hold, identical output for identical
// input, no length limits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testsupport/sample_title.h"
#include "titles/compiler/title_source.h"
#include "titles/compiler/title_writer.h"
#include "titles/engine/mvengine.h"

namespace oru::titlec {
namespace {

using oru::testing::ScratchDir;

// Each case parses a faulty source and only checks how the error begins, so long messages are
// given by their leading words.
TEST(TitleSource, ErrorsNameTheLine) {
  std::string deepKeyword = "@topic t\n";
  for (int i = 0; i < 256; ++i) deepKeyword += "paragraph\n";
  deepKeyword += "@keyword late\n";
  const struct {
    std::string source;
    const char* error;
  } cases[] = {
      {"@topic a\n@frobnicate x\n", "line 2: unknown directive @frobnicate"},
      {"# c\n@keyword a\n", "line 2: @keyword outside a topic"},
      {"hello\n", "line 1: text outside a topic"},
      {"@topic a\n@keyword a\nsee <jump b>b</jump>\n",
       "line 3: jump target 'b' is not a keyword of the main index"},
      {"@topic a\n@keyword[x] b\n@topic c\n<jump b>b</jump>\n",
       "line 4: jump target 'b'"},  // only index 0 counts
      {"@topic a\n<jump >x</jump>\n", "line 2: a <jump> needs a keyword"},
      {"@topic a\n@info title=x\n", "line 2: @info must come before the first @topic"},
      {"@info title\n", "line 1: @info needs KEY=VALUE"},
      {"@info ti tle=x\n", "line 1: an @info key cannot contain spaces"},
      {"@topic\n", "line 1: @topic needs a title"},
      {"@topic a\n@keyword\n", "line 2: @keyword needs a keyword"},
      {"@topic a\n@keyword[] b\n", "line 2: write a named index as @keyword[NAME] KEYWORD"},
      {"@topic a\nok\nbad \xC3(\n", "line 3: the text is not valid UTF-8"},
      {"@baggage x=does-not-exist.txt\n",
       "line 1: cannot read attached file 'does-not-exist.txt': no such file"},
      // Attached files come from the source's directory, and only files.
      {"@baggage x=/etc/hostname\n",
       "line 1: attached file '/etc/hostname' is outside the source's directory"},
      {"@baggage x=../secret.txt\n", "line 1: attached file '../secret.txt' is outside"},
      {"@baggage x=sub/../../secret.txt\n", "line 1: attached file 'sub/../../secret.txt' is"},
      {"@baggage x=.\n",
       "line 1: cannot read attached file '.': ./. is a directory, not a regular file"},
      {deepKeyword, "line 258: a keyword can lead at most to paragraph 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    TitleSource source;
    std::string error;
    // The second argument is the directory that attached files are read from and kept within; the
    // baggage path cases depend on it being ".".
    EXPECT_FALSE(parseTitleSource(c.source, ".", source, error));
    // rfind with position 0 can only match at the start, so the result is 0 exactly when the error
    // begins with the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(TitleSource, BodiesKeywordsAndJumps) {
  // The source opens with a UTF-8 byte order mark and uses CRLF line ends; neither may show up in
  // titles or bodies.
  const std::string src =
      "\xEF\xBB\xBF# comment\r\n"
      "@info source=Czech\r\n"
      "@topic první\r\n"
      "\r\n"
      "@keyword jedna\r\n"
      "line one   \r\n"
      "# a comment inside a body is left out\r\n"
      "\\# literal, <jump DVA>to two</jump>\r\n"
      "@keyword[x] later\r\n"
      "\r\n"
      "@topic druhá\r\n"
      "@keyword dva\r\n"
      "two\r\n";
  TitleSource source;
  std::string error;
  ASSERT_TRUE(parseTitleSource(src, ".", source, error)) << error;
  ASSERT_EQ(source.topics.size(), 2u);
  EXPECT_EQ(source.topics[0].title, "první");
  // Trailing spaces are trimmed, blank and comment lines leave nothing, body lines are joined with
  // <br>, and the escaped \# stays as written. The jump to DVA matches keyword dva regardless of
  // case and becomes its topic number 1.
  EXPECT_EQ(source.topics[0].body, "line one<br>\\# literal, <jump 1>to two</jump>");
  EXPECT_EQ(source.topics[1].body, "two");
  // The three keywords are jedna, later (index x) and dva, in source order.
  ASSERT_EQ(source.keywords.size(), 3u);
  EXPECT_EQ(source.keywords[1].index, "x");
  // "later" comes after "line one" (paragraph 0) and "\# literal..." (paragraph 1), so it leads to
  // paragraph 2 of topic 0.
  EXPECT_EQ(source.keywords[1].place, 2);
  EXPECT_EQ(source.sourceLanguage, "Czech");
  // The @info lines are also kept as the attached file info.txt, each ending in CRLF.
  EXPECT_EQ(source.baggage.at("info.txt"), "source=Czech\r\n");
}

// A keyword leads to the paragraph that follows it as the engine counts
// paragraphs: a line break written inside a line (<br>) starts one too.
TEST(TitleSource, KeywordPlacesCountLineBreaksInsideLines) {
  ScratchDir dir;
  const std::string src =
      "@topic t\n@keyword top\none<br>two\n@keyword third\nthree \\<br> still three\n"
      "@keyword fourth\nfour\n";
  const std::string path = dir.path("places.txt");
  oru::testing::writeFile(path, src);
  std::string error;
  // compileTitleSource reads the source from a file path, unlike parseTitleSource, which takes the
  // text itself.
  ASSERT_EQ(compileTitleSource(path, dir.path("places.m14"), error), 0) << error;
  using namespace oru::mv;
  const HTitle t = hMVTitleOpen(dir.path("places.m14"));
  ASSERT_NE(t, 0u);
  const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
  const HView v = hMVViewCreate();
  MVViewSetTitle(v, t);
  std::string text;
  ASSERT_EQ(nMVTopicGetText(t, 0, text), kErrNone);
  // The <br> written in "one<br>two" became a line break, but the escaped \<br> stayed literal
  // text. So "third" is paragraph 2 and "fourth" paragraph 3.
  EXPECT_EQ(text, "one\ntwo\nthree <br> still three\nfour");
  for (const auto& [keyword, paragraph] :
       {std::pair{"top", 0}, std::pair{"third", 2}, std::pair{"fourth", 3}}) {
    SCOPED_TRACE(keyword);
    std::vector<uint32_t> addrs;
    // Asks for one address of the keyword; scrolling the view to it must put the expected
    // paragraph at the top.
    ASSERT_EQ(lMVKeyIndexGetAddrs(w, keyword, 0, 1, addrs), 1);
    MVPoint pt;
    ASSERT_TRUE(fMVScrollToAddr(v, addrs[0], pt));
    EXPECT_EQ(MVViewGetScroll(v), paragraph);
  }
  MVViewDestroy(v);
  MVTitleClose(t);
}

// Each change breaks one rule of a minimal source with one topic and one keyword. checkTitleSource
// must report it, and writeTitle must fail.
TEST(TitleWriter, RefusesWhatTheFormatCannotHold) {
  const struct {
    const char* name;
    void (*change)(TitleSource&);
    const char* error;
  } cases[] = {
      {"empty title", [](TitleSource& s) { s.topics[0].title.clear(); }, "topic 0 has no title"},
      {"bad UTF-8", [](TitleSource& s) { s.topics[0].body = "\xFF"; },
       "topic 0 't' is not valid UTF-8"},
      {"empty keyword", [](TitleSource& s) { s.keywords[0].text.clear(); },
       "an empty keyword in index '0'"},
      {"keyword with newline", [](TitleSource& s) { s.keywords[0].text = "a\nb"; },
       "keyword 'a\nb' holds a control"},
      {"keyword to nowhere", [](TitleSource& s) { s.keywords[0].topic = 5; },
       "keyword 'k' leads to topic 5, which"},
      {"place 256", [](TitleSource& s) { s.keywords[0].place = 256; },
       "keyword 'k' leads to paragraph 256"},
      {"empty index name", [](TitleSource& s) { s.keywords[0].index.clear(); },
       "keyword 'k': bad index name"},
      {"empty baggage name", [](TitleSource& s) { s.baggage[""] = "x"; }, "bad attached file name"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleSource source;
    source.topics.push_back({"t", "body"});
    // The keyword's fields are index "0", text "k", topic 0 and place 0; the cases change one of
    // them at a time.
    source.keywords.push_back({"0", "k", 0, 0});
    c.change(source);
    EXPECT_EQ(checkTitleSource(source).rfind(c.error, 0), 0u) << checkTitleSource(source);
    std::string error;
    const std::string out = dir.path("refused.m14");
    EXPECT_EQ(writeTitle(source, out, error), 1);
    // A refused title must not leave even a partial output file.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A file at the target is never lost: refused unless replacing is asked for,
// and then only when it is a title.
TEST(TitleWriter, ExistingFilesAreKept) {
  ScratchDir dir;
  std::string error;
  const std::string out = dir.path("out.m14"), other = dir.path("words.mdb");
  // The target is first taken by a real title compiled from the sample source.
  ASSERT_EQ(compileTitleSource(oru::testing::czechSampleSource(), out, error), 0) << error;
  TitleSource small;
  small.topics.push_back({"t", "body"});
  small.keywords.push_back({"0", "k", 0, 0});
  const std::string before = oru::testing::readFile(out);

  // Without replaceTitle, an existing file is refused and left byte for byte as it was.
  EXPECT_EQ(writeTitle(small, out, error), 1);
  EXPECT_EQ(error, out + " exists already; it is not replaced");
  EXPECT_EQ(oru::testing::readFile(out), before);
  // With replaceTitle, an existing title is overwritten, and the new file must still be recognised
  // as a title.
  ASSERT_EQ(writeTitle(small, out, error, {.replaceTitle = true}), 0) << error;
  EXPECT_NE(oru::testing::readFile(out), before);
  EXPECT_TRUE(isTitleFile(out));

  // An SQLite file of another kind (a user dictionary) and a plain file.
  for (const std::string& content :
       {std::string("SQLite format 3\0", 16) + std::string(84, '\0'), std::string("notes")}) {
    oru::testing::writeFile(other, content);
    EXPECT_EQ(writeTitle(small, other, error, {.replaceTitle = true}), 1);
    EXPECT_EQ(error, other + " exists and is not a title; it is never replaced");
    EXPECT_EQ(oru::testing::readFile(other), content);
  }
  // Only out.m14 and words.mdb remain, so the refused writes left no temporaries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()),
                          std::filesystem::directory_iterator()),
            2);
}

// What a killed build left beside the target goes at the next build; a
// running build's file stays.
TEST(TitleWriter, RemovesTemporariesOfKilledBuilds) {
  ScratchDir dir;
  // The child exits at once and is reaped, so its process id names a process that has ended.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string out = dir.path("out.m14");
  // This temporary carries the ended child's id and is 1 MiB, so the build must remove it.
  const std::string stale = out + ".tmp" + std::to_string(child);
  // This name carries the id of the test's parent, a live process, so the build must leave the
  // file in place.
  const std::string running = out + ".tmp" + std::to_string(::getppid()) + "-0";
  oru::testing::writeFile(stale, std::string(1 << 20, 'x'));
  oru::testing::writeFile(running, "x");
  TitleSource small;
  small.topics.push_back({"t", "body"});
  std::string error;
  ASSERT_EQ(writeTitle(small, out, error), 0) << error;
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
}

// A writer dropped before finish leaves nothing behind.
TEST(TitleWriter, AnUnfinishedTitleLeavesNoFile) {
  ScratchDir dir;
  const std::string out = dir.path("out.m14");
  {
    TitleWriter writer;
    ASSERT_TRUE(writer.open(out, "English"));
    ASSERT_TRUE(writer.addTopic({"t", "body"}));
    // A topic with an empty title is refused and not counted, so the count stays at 1.
    EXPECT_FALSE(writer.addTopic({"", "no title"}));
    EXPECT_EQ(writer.topicCount(), 1u);
  }
  // Destroying the writer without finishing removes its temporary, so the scratch directory stays
  // empty.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()),
                          std::filesystem::directory_iterator()),
            0);
}

TEST(TitleWriter, SameInputGivesIdenticalBytes) {
  ScratchDir dir;
  std::string error;
  ASSERT_EQ(compileTitleSource(oru::testing::czechSampleSource(), dir.path("a.m14"), error), 0)
      << error;
  ASSERT_EQ(compileTitleSource(oru::testing::czechSampleSource(), dir.path("b.m14"), error), 0)
      << error;
  const std::string a = oru::testing::readFile(dir.path("a.m14"));
  EXPECT_FALSE(a.empty());
  // Two compiles of the same source must agree byte for byte.
  EXPECT_EQ(a, oru::testing::readFile(dir.path("b.m14")));
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(TitleWriter, LongKeywordsTitlesAndBodiesComeBackWhole) {
  // Far beyond the 1,023 / 255 / 32,767 character buffers of old engines.
  std::string longKeyword;
  for (int i = 0; i < 1500; ++i) longKeyword += "ž";  // 1,500 characters, 3,000 bytes
  std::string longTitle(1000, 't');
  std::string longBody;
  // 20,000 repeats of "slovo " make 120,000 bytes before the final accented word.
  for (int i = 0; i < 20000; ++i) longBody += "slovo ";
  longBody += "konečně";
  TitleSource source;
  source.sourceLanguage = "Czech";
  source.topics.push_back({longTitle, longBody});
  source.keywords.push_back({"0", longKeyword, 0, 0});
  ScratchDir dir;
  std::string error;
  ASSERT_EQ(writeTitle(source, dir.path("long.m14"), error), 0) << error;

  using namespace oru::mv;
  const HTitle t = hMVTitleOpen(dir.path("long.m14"));
  ASSERT_NE(t, 0u);
  const HWordWheel w = hMVWordWheelOpenTitle(t, "|0");
  std::string k;
  // The only keyword in the title is entry 0 of the word wheel.
  ASSERT_EQ(nMVWordWheelLookup(w, 0, k), kErrNone);
  EXPECT_EQ(k, longKeyword);
  std::vector<uint32_t> addrs;
  EXPECT_EQ(lMVKeyIndexGetAddrs(w, longKeyword, 0, 1, addrs), 1);
  std::string title;
  // The call returns 1000 here, the full length of the title, which is not cut short.
  EXPECT_EQ(lMVTitleGetInfo(t, kInfoTopicTitle, 0, title), 1000);
  std::string text;
  ASSERT_EQ(nMVTopicGetText(t, 0, text), kErrNone);
  EXPECT_EQ(text, longBody);
  HHits hits = 0;
  MVQueryError err;
  // The query is spelt without diacritics yet must find the topic that holds "konečně".
  const HTopicList list = hMVTopicListFromQuery(t, 0, "konecne", 0, 8, hits, err);
  EXPECT_EQ(lMVTopicListLength(list), 1);
  const MVHighlightList hl = hMVHighlightsInTopic(hits, 0);
  ASSERT_EQ(hl.ranges.size(), 1u);
  // The highlight offset is a byte position in the returned text, and it points at the start of
  // the accented word.
  EXPECT_EQ(text.substr(hl.ranges[0].offset), "konečně");
  MVTopicListDestroy(list);
  MVTitleClose(t);
}

}  // namespace
}  // namespace oru::titlec
