// clsMediaView on real and large titles: keyword fetch, the keyword search
// over every shortening and of a mebibyte of text, full-text queries with their hit titles, and a
// whole look-up of 1,000 headwords side by side with the dictd server.
//
// Titles: the FreeDict English-Czech title of the test set-up
// (build/testdata/freedict-eng-ces.m14) and the synthetic title of 1,000,000
// keywords (build/testdata/synthetic-1m.m14), each compiled here when missing.
//
// The dictd comparison starts /usr/sbin/dictd on a free loopback port with a
// configuration for /usr/share/dictd/freedict-eng-ces.*, sends the DEFINE
// commands for all 1,000 headwords at once on one connection (pipelined) and
// reads every answer; the engine side looks the same headwords up in one
// process (search, then the entry's topic text as the view shows it). The
// ratio of the two medians is printed at the end.
//
// Run: build/bench/bench_titles [--benchmark_filter=...]
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/freedict_title.h"
#include "bench/synthetic_title.h"
#include "titles/headless_display.h"
#include "titles/mediaview.h"

namespace {

constexpr const char* kDictdBinary = "/usr/sbin/dictd";
constexpr const char* kDictdIndex = oru::bench::kFreedictIndex;
constexpr const char* kDictdData = oru::bench::kFreedictData;
constexpr const char* kDictdDatabase = "freedict-eng-ces";

// ---- The titles ---------------------------------------------------------------

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

using oru::bench::freedictTitle;

// The 1,000,000-keyword title the engine benchmark uses too.
std::string syntheticTitle() {
  static const std::string path = [] {
    const std::string p = std::string(ORU_BINARY_DIR) + "/testdata/synthetic-1m.m14";
    if (exists(p)) return p;
    std::fprintf(stderr, "compiling %s (1,000,000 keywords, once) ...\n", p.c_str());
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::string error;
    if (oru::titlec::writeSyntheticTitle(1000000, p, error) != 0) {
      std::fprintf(stderr, "cannot build the synthetic title: %s\n", error.c_str());
      return std::string();
    }
    return p;
  }();
  return path;
}

// An open title with its main index, and sample inputs drawn from it.
struct OpenTitle {
  std::unique_ptr<oru::clsMediaView> title;
  std::vector<int32_t> positions;       // random entry numbers
  std::vector<std::string> exactWords;  // keywords of 6-10 letters
  std::vector<std::string> nearWords;   // the same with the last letter changed: no keyword
};

OpenTitle& openTitle(const std::string& path) {
  static std::map<std::string, OpenTitle> open;
  OpenTitle& t = open[path];
  if (t.title) return t;
  t.title = std::make_unique<oru::clsMediaView>(oru::clsMediaView::QueryOptions{0, 8});
  if (path.empty() || t.title->titleOpen(path, "0") != 0) {
    t.title.reset();
    return t;
  }
  std::mt19937 rng(42);
  const int32_t n = t.title->indexNumOf();
  for (int i = 0; i < 4096; ++i) t.positions.push_back(static_cast<int32_t>(rng() % n));
  for (int tries = 0; tries < 200000 && t.nearWords.size() < 1000; ++tries) {
    const std::string k = t.title->indexGetItem(static_cast<int32_t>(rng() % n));
    bool ascii = k.size() >= 6 && k.size() <= 10;
    for (char c : k) ascii = ascii && c >= 'a' && c <= 'z';
    if (!ascii) continue;
    std::string near = k;
    near.back() = near.back() == 'q' ? 'x' : 'q';
    if (t.title->indexGetItem(t.title->indexFindText(near)) == near) continue;
    t.exactWords.push_back(k);
    t.nearWords.push_back(near);
  }
  return t;
}

oru::clsMediaView* titleOrSkip(benchmark::State& state, const std::string& path) {
  OpenTitle& t = openTitle(path);
  if (!t.title) state.SkipWithError("title not available");
  return t.title.get();
}

std::string pathOf(int which) { return which == 0 ? freedictTitle() : syntheticTitle(); }

// Argument 0: FreeDict (80,000 keywords); 1: synthetic (1,000,000 keywords).
void titleArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("title")->Arg(0)->Arg(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

void BM_IndexGetItem(benchmark::State& state) {
  const std::string path = pathOf(static_cast<int>(state.range(0)));
  oru::clsMediaView* t = titleOrSkip(state, path);
  if (!t) return;
  const std::vector<int32_t>& pos = openTitle(path).positions;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t->indexGetItem(pos[i++ % pos.size()]));
  state.counters["keywords"] = t->indexNumOf();
}
BENCHMARK(BM_IndexGetItem)->Apply(titleArgs);

// A 6-10 letter word that is no keyword: every shortening is tried.
void BM_SearchEveryShortening(benchmark::State& state) {
  const std::string path = pathOf(static_cast<int>(state.range(0)));
  oru::clsMediaView* t = titleOrSkip(state, path);
  if (!t) return;
  const std::vector<std::string>& words = openTitle(path).nearWords;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t->search(words[i++ % words.size()]));
  state.counters["keywords"] = t->indexNumOf();
}
BENCHMARK(BM_SearchEveryShortening)->Apply(titleArgs);

// A keyword as typed: found at the first probe.
void BM_SearchExact(benchmark::State& state) {
  const std::string path = pathOf(static_cast<int>(state.range(0)));
  oru::clsMediaView* t = titleOrSkip(state, path);
  if (!t) return;
  const std::vector<std::string>& words = openTitle(path).exactWords;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t->search(words[i++ % words.size()]));
}
BENCHMARK(BM_SearchExact)->Apply(titleArgs);

// A keyword followed by a mebibyte of letters (a pasted text): the search
// looks at no more of it than the index's longest keyword.
void BM_SearchMebibyteText(benchmark::State& state) {
  const std::string path = pathOf(static_cast<int>(state.range(0)));
  oru::clsMediaView* t = titleOrSkip(state, path);
  if (!t) return;
  const std::vector<std::string>& words = openTitle(path).exactWords;
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < 4; ++k) texts.push_back(words[k] + std::string(1 << 20, 'q'));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t->search(texts[i++ % texts.size()]));
}
BENCHMARK(BM_SearchMebibyteText)->Apply(titleArgs)->Unit(benchmark::kMicrosecond);

// Two words joined by AND, with the titles of all hits (as the full-text
// coordination reads them right after the query). Argument 0: everyday
// queries (a few hits each); 1: queries of very common words (50 to 900 hits).
void BM_FullTextAndWithHitTitles(benchmark::State& state) {
  oru::clsMediaView* t = titleOrSkip(state, pathOf(0));
  if (!t) return;
  static const std::vector<std::string> kQueries[] = {
      {"dobrý den", "high school", "post office", "make up", "hot water", "mít rád", "give up",
       "take off"},
      {"se v", "v na", "the of", "na se", "of a", "to a"},
  };
  const std::vector<std::string>& queries = kQueries[state.range(0)];
  std::size_t i = 0, hits = 0, runs = 0;
  for (auto _ : state) {
    t->fullTextSearch(queries[i++ % queries.size()]);
    const int32_t n = t->fullTextGetTopicCnt();
    for (int32_t k = 0; k < n; ++k) benchmark::DoNotOptimize(t->fullTextGetTopicTitle(k));
    t->fullTextSearchClear();
    hits += static_cast<std::size_t>(n);
    ++runs;
  }
  state.counters["hits_per_query"] = runs ? static_cast<double>(hits) / runs : 0;
}
BENCHMARK(BM_FullTextAndWithHitTitles)
    ->ArgName("common")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// ---- 1,000 headwords: our engine and dictd ------------------------------------

// 1,000 headwords of the FreeDict title spread over its index (letters and
// spaces only, so that every one is a valid DICT word as it is).
const std::vector<std::string>& lookupWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    OpenTitle& t = openTitle(pathOf(0));
    if (!t.title) return out;
    const int32_t n = t.title->indexNumOf();
    for (int32_t i = 0; i < n && out.size() < 1000; i += n / 1500) {
      const std::string k = t.title->indexGetItem(i);
      bool plain = !k.empty();
      for (char c : k)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ');
      if (plain) out.push_back(k);
    }
    return out;
  }();
  return words;
}

void BM_Lookup1000_Engine(benchmark::State& state) {
  oru::clsMediaView* t = titleOrSkip(state, pathOf(0));
  if (!t) return;
  const std::vector<std::string>& words = lookupWords();
  oru::HeadlessTitleDisplay view;
  if (words.size() != 1000 || !view.setTitleFile(pathOf(0))) {
    state.SkipWithError("no headwords");
    return;
  }
  std::size_t found = 0, bytes = 0;
  for (auto _ : state) {
    found = bytes = 0;
    for (const std::string& w : words) {
      if (t->search(w) != 0) continue;
      uint32_t addr = 0;
      t->indexGetItemVAAddr(t->indexWhere(), addr);
      if (!view.scrollToAddress(addr)) continue;
      const std::string text = t->getTopicText(view.paneHandle());
      bytes += text.size();
      ++found;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_Lookup1000_Engine)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
// ---- The dictd server, for the side-by-side comparison ----------------------

// A dictd server on a free loopback port, serving the FreeDict files, started
// for this process and stopped with it.
class DictdServer {
 public:
  static DictdServer& instance() {
    static DictdServer server;
    return server;
  }
  bool ok() const { return port_ != 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  ~DictdServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  DictdServer() { start(); }

  static int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    ::close(s);
    return port;
  }

  void start() {
    if (::access(kDictdBinary, X_OK) != 0 || ::access(kDictdIndex, R_OK) != 0) {
      error_ = "dictd or the FreeDict files are not installed";
      return;
    }
    char dir[] = "/tmp/oru-bench-dictd-XXXXXX";
    if (!::mkdtemp(dir)) {
      error_ = "no temporary directory";
      return;
    }
    ::chmod(dir, 0755);  // dictd drops its privileges and must still read the config
    config_ = std::string(dir) + "/dictd.conf";
    {
      std::ofstream conf(config_);
      // No query limit: one connection serves every batch of the benchmark.
      conf << "global { listen_to 127.0.0.1\n  limit_queries 0 }\naccess { allow * }\n"
           << "database " << kDictdDatabase << " { data \"" << kDictdData << "\" index \""
           << kDictdIndex << "\" }\n";
    }
    const int port = freePort();
    const std::string portText = std::to_string(port);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl(kDictdBinary, "dictd", "-c", config_.c_str(), "-p", portText.c_str(), "-d",
              "nodetach", "--delay", "3600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait until it accepts connections (it builds its index first).
    for (int i = 0; i < 200; ++i) {
      const int fd = connectTo(port);
      if (fd >= 0) {
        ::close(fd);
        port_ = port;
        return;
      }
      ::usleep(50000);
    }
    error_ = "dictd did not start";
  }

  std::string config_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;

 public:
  static int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
};

// One DICT protocol connection that sends a batch of DEFINE commands at once
// (pipelined) and reads the answers, counting definitions.
class DictClient {
 public:
  explicit DictClient(int port) : fd_(DictdServer::connectTo(port)) {
    if (fd_ < 0) return;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string banner;
    if (!readLine(banner) || banner.rfind("220", 0) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DictClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  // Sends DEFINE for every word, pipelined, and reads all answers. Returns
  // the number of words that had at least one definition, -1 on failure
  // (why in error()).
  // The definition texts are collected in bytes (for DoNotOptimize).
  int defineAll(const std::vector<std::string>& words, std::size_t& bytes) {
    std::string out;
    for (const std::string& w : words)
      out += "DEFINE " + std::string(kDictdDatabase) + " \"" + w + "\"\r\n";
    std::size_t sent = 0;
    std::size_t answered = 0;
    int found = 0;
    bool inText = false;
    bytes = 0;
    while (answered < words.size()) {
      pollfd p{fd_, static_cast<short>(POLLIN | (sent < out.size() ? POLLOUT : 0)), 0};
      if (::poll(&p, 1, 10000) <= 0) return fail("no answer within 10 s");
      if ((p.revents & POLLOUT) && sent < out.size()) {
        const ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) return fail("send failed");
        if (n > 0) sent += static_cast<std::size_t>(n);
      }
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[65536];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return fail("the server closed the connection");
        if (n < 0 && errno != EAGAIN) return fail("receive failed");
        if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
        // Whole lines: text of a definition runs from a 151 line to ".".
        std::size_t start = 0;
        for (std::size_t eol; (eol = pending_.find("\r\n", start)) != std::string::npos;
             start = eol + 2) {
          const std::string_view line(pending_.data() + start, eol - start);
          if (inText) {
            if (line == ".") inText = false;
            bytes += line.size();
          } else if (line.rfind("151", 0) == 0) {
            inText = true;
          } else if (line.rfind("250", 0) == 0) {
            ++answered;
            ++found;
          } else if (line.size() >= 3 && (line[0] == '4' || line[0] == '5')) {
            ++answered;  // 552 no match, or an error
          }
        }
        pending_.erase(0, start);
      }
    }
    return found;
  }

 private:
  bool readLine(std::string& line) {
    for (;;) {
      const std::size_t eol = pending_.find("\r\n");
      if (eol != std::string::npos) {
        line = pending_.substr(0, eol);
        pending_.erase(0, eol + 2);
        return true;
      }
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return false;
      pending_.append(buf, static_cast<std::size_t>(n));
    }
  }

  int fail(const char* why) {
    error_ = why;
    if (errno) error_ += std::string(": ") + std::strerror(errno);
    return -1;
  }

  int fd_ = -1;
  std::string pending_;
  std::string error_;
};

void BM_Lookup1000_Dictd(benchmark::State& state) {
  DictdServer& server = DictdServer::instance();
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  const std::vector<std::string>& words = lookupWords();
  DictClient client(server.port());
  if (words.size() != 1000 || !client.ok()) {
    state.SkipWithError("no connection to dictd");
    return;
  }
  int found = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    found = client.defineAll(words, bytes);
    if (found < 0) {
      state.SkipWithError(("dictd: " + client.error()).c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_Lookup1000_Dictd)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Remembers the medians of the two look-up benchmarks to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      const std::string name = r.run_name.function_name;
      if (name == "BM_Lookup1000_Engine") engine = r.GetAdjustedRealTime();
      if (name == "BM_Lookup1000_Dictd") dictd = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double engine = 0, dictd = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.engine > 0 && reporter.dictd > 0)
    std::printf(
        "\n1,000 headwords: engine %.2f ms, dictd %.2f ms (medians): dictd takes %.1fx "
        "the engine's time\n",
        reporter.engine, reporter.dictd, reporter.dictd / reporter.engine);
  benchmark::Shutdown();
  return 0;
}
