// Plain text of topic markup, and the VA encoding.
#include <charconv>

#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::mv {

uint32_t encodeVA(int32_t topicNumber, int32_t place) {
  if (topicNumber < 0 || topicNumber >= format::kMaxTopics) return 0;
  if (place < 0 || place > format::kMaxPlace) return 0;
  return (static_cast<uint32_t>(topicNumber) + 1u) << 8 | static_cast<uint32_t>(place);
}

namespace {

// Parses "T" or "T:P" (decimal, no sign). False when malformed.
bool parseJumpTarget(std::string_view s, int32_t& topic, int32_t& place) {
  place = 0;
  const size_t colon = s.find(':');
  const std::string_view t = s.substr(0, colon);
  if (t.empty()) return false;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), topic);
  if (ec != std::errc() || p != t.data() + t.size() || topic < 0) return false;
  if (colon != std::string_view::npos) {
    const std::string_view pl = s.substr(colon + 1);
    if (pl.empty()) return false;
    auto [q, ec2] = std::from_chars(pl.data(), pl.data() + pl.size(), place);
    if (ec2 != std::errc() || q != pl.data() + pl.size() || place < 0 || place > format::kMaxPlace)
      return false;
  }
  return true;
}

}  // namespace

std::string markupToPlainText(std::string_view markup, std::vector<MVHotspot>* hotspots,
                              std::vector<std::pair<int32_t, int32_t>>* jumpTargets) {
  static constexpr char kSymbols[] = {',', '!', '"', '#', '$'};
  std::string out;
  out.reserve(markup.size());
  bool inJump = false;
  auto closeJump = [&] {
    if (!inJump) return;
    inJump = false;
    if (!hotspots) return;
    MVHotspot& h = hotspots->back();
    h.length = static_cast<uint32_t>(out.size()) - h.offset;
    h.text = out.substr(h.offset);
  };
  for (size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '\\') {
      if (i + 1 < markup.size()) out += markup[++i];
      continue;
    }
    if (c != '<') {
      out += c;
      continue;
    }
    const size_t close = markup.find('>', i + 1);
    if (close == std::string_view::npos) {  // a lone '<' is literal text
      out += c;
      continue;
    }
    const std::string_view tag = markup.substr(i + 1, close - i - 1);
    i = close;
    if (tag == "br") {
      out += '\n';
    } else if (tag.size() == 2 && tag[0] == 'S' && tag[1] >= '1' && tag[1] <= '5') {
      out += kSymbols[tag[1] - '1'];
    } else if (tag.substr(0, 5) == "jump ") {
      closeJump();
      inJump = true;
      int32_t topic = -1, place = 0;
      if (!parseJumpTarget(tag.substr(5), topic, place)) topic = -1, place = 0;
      if (hotspots) {
        MVHotspot h;
        h.offset = static_cast<uint32_t>(out.size());
        hotspots->push_back(std::move(h));
      }
      if (jumpTargets) jumpTargets->emplace_back(topic, place);
    } else if (tag == "/jump") {
      closeJump();
    }
  }
  closeJump();
  return out;
}

}  // namespace oru::mv
