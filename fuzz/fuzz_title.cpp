// Fuzz target: a title file of arbitrary bytes (seeds: small valid titles)
// must be refused by hMVTitleOpen or served without crashing by every engine
// call that reads it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "titles/engine/mvengine.h"

namespace {

// Every run reuses one temporary file per process, created once with mkstemp under TMPDIR or /tmp.
// The descriptor is closed at once because each run reopens the file with fopen.
const std::string& scratchPath() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/fuzz-title-XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    // The captureless lambda converts to the plain function pointer that atexit needs. By exit
    // time the static is already set, so calling scratchPath() there just returns it.
    std::atexit([] { std::remove(scratchPath().c_str()); });
    return tmpl;
  }();
  return path;
}

// Results are thrown away; only crashes and sanitizer reports count. The loops stop at 16 keys and
// 8 topics, so a title that claims huge counts cannot make one run slow.
void exercise(oru::mv::HTitle t) {
  using namespace oru::mv;
  int64_t size = 0;
  int32_t err = 0;
  (void)hMVBaggageGetFile(t, "info.txt", 1, 0, 0, size, err);
  const int32_t topics = lMVTitleTopicCount(t);
  for (const std::string& name : MVTitleWordWheelNames(t)) {
    const HWordWheel w = hMVWordWheelOpenTitle(t, "|" + name);
    const int32_t n = lMVWordWheelLength(w);
    std::string k;
    std::vector<uint32_t> addrs;
    for (int32_t i = 0; i < n && i < 16; ++i) {
      nMVWordWheelLookup(w, i, k);
      lMVKeyIndexGetAddrs(w, k, 0, 4, addrs);
      for (uint32_t a : addrs) vaMVConvertAddr(t, a);
      lMVWordWheelGetAddrsAt(w, i, 0, 4, addrs);
    }
    // The probes mix empty, ASCII, digraph, accented, ill-formed and multibyte UTF-8 keys with
    // punctuation.
    for (const char* probe :
         {"", "a", "ch", "kůň", "\xff\xfe", "zzzz", "a-b", "don\xE2\x80\x99t"}) {
      lMVWordWheelPrefix(w, probe);
      int32_t loose = 0;
      // The overload with the loose output is run too, so both prefix paths are reached.
      lMVWordWheelPrefix(w, probe, loose);
      lMVWordWheelFindIgnoringPunctuation(w, probe);
    }
    lMVWordWheelLongestKeyword(w);
    for (int32_t i = 0; i < topics && i < 8; ++i) lMVWordWheelEntryOfTopic(w, i);
    MVWordWheelClose(w);
  }
  const HView v = hMVViewCreate();
  MVViewSetTitle(v, t);
  std::string s;
  for (int32_t i = 0; i < topics && i < 8; ++i) {
    lMVTitleGetInfo(t, kInfoTopicTitle, i, s);
    nMVTopicGetText(t, i, s);
    MVTopicGetHotspots(t, i);
    MVPoint pt;
    // The copy calls are tried only after the scroll to the topic succeeded.
    if (fMVScrollToAddr(v, vaMVConvertTopicNumber(t, i), pt)) {
      hMVCopyMedia(v, err);
      hMVCopyAdvanced(v, 0, 0, err);
    }
  }
  HHits hits = 0;
  MVQueryError qerr;
  const HTopicList list =
      hMVTopicListFromQuery(t, 0, "horse OR kun OR a* OR (x NEAR y)", 0, 8, hits, qerr);
  for (int32_t i = 0; i < lMVTopicListLength(list) && i < 8; ++i) {
    const MVHighlightList hl = hMVHighlightsInTopic(hits, lMVTopicListLookup(list, i));
    if (fMVViewJump(v, vaMVConvertTopicNumber(t, hl.topicNumber), 0))
      hMVSetHighlights(v, hl, -1, err);
  }
  MVTopicListDestroy(list);
  MVViewDestroy(v);
  std::string why;
  (void)fMVTitleIsDamaged(t, &why);
}

}  // namespace

// Each input overwrites the same file because hMVTitleOpen takes a path; a handle of 0 means the
// title was refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratchPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const oru::mv::HTitle t = oru::mv::hMVTitleOpen(path);
  if (t != 0) {
    exercise(t);
    oru::mv::MVTitleClose(t);
  }
  return 0;
}
