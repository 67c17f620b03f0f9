// TitlePane: the engine side of a title display. It owns an engine view, the
// title shown in it and the highlighted query with its settings, so that the
// headless display and the Qt view share one way of opening titles, moving
// the view and marking query hits. It knows nothing of selections or
// drawing: the display that owns it does those after each change.
#pragma once

#include <cstdint>
#include <string>

#include "titles/engine/mvengine.h"

namespace oru {

class TitlePane {
 public:
  // Creates the engine view (blank).
  TitlePane();
  // Closes the title shown and destroys the engine view.
  ~TitlePane();
  TitlePane(const TitlePane&) = delete;
  TitlePane& operator=(const TitlePane&) = delete;

  // What setTitleFile() did.
  enum class Switch {
    kSame,    // path names the title shown already: nothing changed
    kBlank,   // the title shown (if any) was closed; path was ""
    kOpened,  // the title at path is shown (no topic yet)
    kFailed,  // the title at path did not open; the pane is blank
  };
  // Shows the title at path ("" closes the title shown). On every result but
  // kSame the pane has no topic and the highlighted query has been run again
  // on the new title; the owner then renews what it shows.
  Switch setTitleFile(const std::string& path);
  // The path of the title shown; "" when blank.
  const std::string& titleFile() const { return path_; }

  mv::HView view() const { return view_; }
  // The engine's title handle (0 when blank).
  mv::HTitle title() const { return title_; }
  // Title, topic number (-1 when none) and virtual address (0 when none) of
  // the topic shown.
  std::string topicTitle() const;
  int32_t topicNumber() const;
  int32_t currentVA() const;

  // Moves the engine view to the topic at va, at paragraph scroll. Returns
  // false, changing nothing, for va 0 or a va that names no topic.
  bool jump(int32_t va, int32_t scroll);
  // Moves the engine view to the place of an engine address; point.y is the
  // paragraph. Returns false, changing nothing, for an address of no place.
  bool scrollToAddress(uint32_t address, mv::MVPoint& point);

  // Query settings: the NEAR distance as the setting's text (not a number:
  // the default) and whether words without an operator are joined by AND.
  void setNearDistance(const std::string& distance);
  void setDefaultAND(bool defaultAND) { defaultAND_ = defaultAND; }
  int32_t nearDistance() const { return nearDistance_; }
  bool defaultAND() const { return defaultAND_; }

  // Runs query on the title shown and keeps its hits ("" or a query the
  // engine rejects: no hits). The owner then calls markTopic().
  void setQuery(const std::string& query);
  // The hits of the query in topic; when topic >= 0 they also become the
  // engine view's highlights. Empty ranges for no hits or topic < 0.
  mv::MVHighlightList markTopic(int32_t topic);

 private:
  void closeTitle();
  void runQuery();
  void dropQuery();

  mv::HView view_ = 0;
  mv::HTitle title_ = 0;
  std::string path_;
  int32_t nearDistance_ = mv::kDefaultNearDistance;
  bool defaultAND_ = true;
  std::string query_;
  mv::HTopicList queryList_ = 0;
  mv::HHits queryHits_ = 0;
};

}  // namespace oru
