// PaneTitleDisplay: the part of a title display that only asks the engine.
// It keeps the TitlePane (engine view, title, query) and the handlers; the
// headless display and the Qt view derive from it and add how topics are
// shown, selected and copied.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "titles/title_display.h"
#include "titles/title_pane.h"

namespace oru {

class PaneTitleDisplay : public TitleDisplay {
 public:
  std::string titleFile() const override { return pane_.titleFile(); }
  std::string topicTitle() const override { return pane_.topicTitle(); }
  uint32_t paneHandle() const override { return pane_.view(); }
  uint32_t secondPaneHandle() const override { return 0; }
  void setNearDistance(const std::string& distance) override { pane_.setNearDistance(distance); }
  void setDefaultAND(bool defaultAND) override { pane_.setDefaultAND(defaultAND); }
  int32_t currentVA() const override { return pane_.currentVA(); }
  void setHotspotHandler(HotspotHandler handler) override { onHotspot_ = std::move(handler); }
  void setNotifyHandler(NotifyHandler handler) override { onNotify_ = std::move(handler); }

 protected:
  TitlePane pane_;
  HotspotHandler onHotspot_;
  NotifyHandler onNotify_;
};

}  // namespace oru
