// Plain views standing in for the title view and the rich-text view: the
// title view shows the topic's text through the engine's headless view, the
// rich-text view the plain text of the entry.
#include "mainwindow/entry_views.h"

#include <QTextBrowser>

#include "library/ui/qstring_utf8.h"
#include "richtext/rtf.h"
#include "titles/headless_display.h"

namespace oru::ui {

namespace {

class PlainTitleView : public QTextBrowser, public TitleDisplay {
 public:
  explicit PlainTitleView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
  }
  void setVisible(bool visible) override { QTextBrowser::setVisible(visible); }
  bool isVisible() const override { return QTextBrowser::isVisible(); }
  void setBackgroundColor(uint32_t rgb) override {
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor::fromRgb(rgb));
    setPalette(p);
    inner_.setBackgroundColor(rgb);
  }
  bool setTitleFile(const std::string& path) override { return shown(inner_.setTitleFile(path)); }
  std::string titleFile() const override { return inner_.titleFile(); }
  std::string topicTitle() const override { return inner_.topicTitle(); }
  uint32_t paneHandle() const override { return inner_.paneHandle(); }
  uint32_t secondPaneHandle() const override { return inner_.secondPaneHandle(); }
  void setNearDistance(const std::string& d) override { inner_.setNearDistance(d); }
  void setDefaultAND(bool a) override { inner_.setDefaultAND(a); }
  int32_t currentVA() const override { return inner_.currentVA(); }
  int32_t currentScroll() const override { return inner_.currentScroll(); }
  bool jump(int32_t va, int32_t scroll) override { return shown(inner_.jump(va, scroll)); }
  bool scrollToAddress(uint32_t a) override { return shown(inner_.scrollToAddress(a)); }
  void highlight(const std::string& q) override { inner_.highlight(q); }
  std::string selectedText() const override { return fromQ(textCursor().selectedText()); }
  bool copySelection(CopiedText& out) const override {
    out = {selectedText(), ""};
    return !out.text.empty();
  }
  void setHotspotHandler(HotspotHandler h) override { inner_.setHotspotHandler(std::move(h)); }
  void setNotifyHandler(NotifyHandler h) override { inner_.setNotifyHandler(std::move(h)); }

 private:
  bool shown(bool result) {
    setPlainText(toQ(inner_.topicText()));
    return result;
  }
  HeadlessTitleDisplay inner_;
};

class PlainRichView : public QTextBrowser, public RichView {
 public:
  explicit PlainRichView(QWidget* parent) : QTextBrowser(parent) {}
  void setRtf(const std::string& rtf) override {
    rtf_ = rtf;
    setPlainText(toQ(rtf::rtfToPlainText(rtf)));
  }
  std::string rtf() const override { return rtf_; }
  void setVisible(bool visible) override { QTextBrowser::setVisible(visible); }
  bool isVisible() const override { return QTextBrowser::isVisible(); }

 private:
  std::string rtf_;
};

}  // namespace

EntryViews createEntryViews(QWidget* parent) {
  auto* title = new PlainTitleView(parent);
  auto* rich = new PlainRichView(parent);
  title->setObjectName(QStringLiteral("mView"));
  rich->setObjectName(QStringLiteral("rtfView"));
  return {title, title, rich, rich};
}

}  // namespace oru::ui
