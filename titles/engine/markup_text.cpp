// Plain text of topic markup, and the VA encoding.
#include "richtext/markup.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/title_format.h"

namespace oru::mv {

static_assert(markup::kMaxJumpPlace == format::kMaxPlace,
              "a jump may name every place of a topic, and no other");

// Packs a topic and a place into one number: topic plus one goes in the bits above the low eight,
// and the place goes in the low eight. Because of the plus one, 0 never names a topic. For
// example, topic 2, place 5 gives 3 << 8 | 5 = 773. Out-of-range input gives 0.
uint32_t encodeVA(int32_t topicNumber, int32_t place) {
  if (topicNumber < 0 || topicNumber >= format::kMaxTopics) return 0;
  if (place < 0 || place > format::kMaxPlace) return 0;
  return (static_cast<uint32_t>(topicNumber) + 1u) << 8 | static_cast<uint32_t>(place);
}

// Each jump opening pushes one hotspot and one target, so when both vectors are given they stay
// parallel. A hotspot's text is the plain text between its jump markers.
std::string markupToPlainText(std::string_view markup, std::vector<MVHotspot>* hotspots,
                              std::vector<std::pair<int32_t, int32_t>>* jumpTargets) {
  std::string out;
  out.reserve(markup.size());
  bool inJump = false;
  auto closeJump = [&] {
    if (!inJump) return;
    inJump = false;
    if (!hotspots) return;
    // back() is the hotspot pushed when this jump opened, since only an open jump gets past the
    // check above.
    MVHotspot& h = hotspots->back();
    h.length = static_cast<uint32_t>(out.size()) - h.offset;
    h.text = out.substr(h.offset);
  };
  using Kind = markup::Token::Kind;
  markup::Tokenizer tokens(markup);
  markup::Token t;
  while (tokens.next(t)) {
    switch (t.kind) {
      case Kind::kText:
        markup::appendText(out, t.text);
        break;
      case Kind::kBreak:
        out += '\n';
        break;
      case Kind::kSymbol:
        out += t.symbol;
        break;
      case Kind::kJumpOpen:
        closeJump();  // jumps do not nest: a new one ends the open one
        inJump = true;
        if (hotspots) {
          MVHotspot h;
          h.offset = static_cast<uint32_t>(out.size());
          hotspots->push_back(std::move(h));
        }
        if (jumpTargets) jumpTargets->emplace_back(t.target.topic, t.target.place);
        break;
      case Kind::kJumpClose:
        closeJump();
        break;
      case Kind::kStyle:
        break;
    }
  }
  closeJump();
  return out;
}

}  // namespace oru::mv
