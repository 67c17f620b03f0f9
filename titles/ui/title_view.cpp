/*
 * Shows a title engine's topic in a read-only QTextBrowser. TitlePane does the engine work:
 * opening titles, moving the engine view and running the query. After each change, showEngineTopic
 * rebuilds the document from the engine's RTF copy, but only when the topic number differs. It
 * then turns the engine's hotspots into "hotspot:i" links and repaints the query marks as extra
 * selections. Hotspot and mark ranges are byte offsets into the topic's UTF-8 plain text, so
 * documentPosition converts them through topicText_. Link clicks come back through followLink;
 * selection and focus changes reach the owner through notify.
 */
#include "titles/ui/title_view.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "richtext/rtf.h"
#include "richtext/ui/qt_document.h"
#include "titles/mediaview.h"

namespace oru {
namespace {

constexpr char kHotspotScheme[] = "hotspot";  // link of hotspot i: "hotspot:i"
const QColor kHotspotColor(0, 0, 255);
const QColor kQueryMarkColor(255, 236, 64);

// The paragraph a VA names (docs/title-format.md: its low byte).
int placeOf(uint32_t va) { return static_cast<int>(va & 0xFFu); }

}  // namespace

// Links are not opened by QTextBrowser itself; anchorClicked sends them to followLink instead.
// Keyboard selection is added to the usual browser interaction.
TitleView::TitleView(QWidget* parent) : QTextBrowser(parent) {
  setDocument(new SealedTextDocument(this));
  setObjectName(QStringLiteral("mView"));
  setAccessibleName(QStringLiteral("Heslo titulu"));
  setFrameShape(QFrame::NoFrame);
  setOpenLinks(false);
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  setBackgroundColor(0xFFFFFF);
  connect(this, &QTextBrowser::anchorClicked, this, &TitleView::followLink);
  connect(this, &QTextEdit::selectionChanged, this, &TitleView::notify);
}

// Forwards to the widget, so the display interface's setVisible shows or hides it.
void TitleView::setVisible(bool visible) { QTextBrowser::setVisible(visible); }

void TitleView::setBackgroundColor(uint32_t rgb) {
  QPalette p = palette();
  // Only the low 24 bits are used as RGB. The text is set to black whatever the background colour
  // is.
  p.setColor(QPalette::Base, QColor::fromRgb(rgb & 0xFFFFFFu));
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
}

bool TitleView::setTitleFile(const std::string& path) {
  const TitlePane::Switch result = pane_.setTitleFile(path);
  // Every result except kSame leaves the pane with no topic. showEngineTopic(0) then shows a blank
  // document (topic -1) and clears the marks. Only kFailed gives false; kBlank and kOpened both
  // give true.
  if (result != TitlePane::Switch::kSame) showEngineTopic(0);
  return result != TitlePane::Switch::kFailed;
}

int32_t TitleView::currentScroll() const { return verticalScrollBar()->value(); }

bool TitleView::jump(int32_t va, int32_t scroll) {
  // The pane is moved with scroll 0 because this scroll is in pixels. showEngineTopic lays out the
  // new topic first, so setValue is clamped to the new range: 1 << 30 becomes the maximum, and a
  // negative value is turned into 0 here.
  if (!pane_.jump(va, 0)) return false;
  showEngineTopic(0);
  verticalScrollBar()->setValue(scroll < 0 ? 0 : scroll);
  return true;
}

bool TitleView::scrollToAddress(uint32_t address) {
  mv::MVPoint point;
  if (!pane_.scrollToAddress(address, point)) return false;
  showEngineTopic(point.y);
  return true;
}

void TitleView::showEngineTopic(int paragraph) {
  const int32_t topic = pane_.topicNumber();
  // The document, its hotspot links and the marks are rebuilt only when the topic number changes.
  // A move within the same topic only scrolls.
  if (topic != shownTopic_) {
    shownTopic_ = topic;
    topicText_.clear();
    hotspots_.clear();
    rtf::Document content;
    if (topic >= 0) {
      int32_t error = 0;
      const std::vector<mv::MVClipboardFormat> formats =
          mv::hMVCopyAdvanced(pane_.view(), 0, 0, error);
      for (const mv::MVClipboardFormat& format : formats)
        if (format.name == "Text") topicText_ = format.data;
      if (!rtf::read(richTextOfFormats(formats), content)) content = rtf::fromPlainText(topicText_);
      hotspots_ = mv::MVTopicGetHotspots(pane_.title(), topic);
    }
    toQTextDocument(content, *document());
    QTextCursor cursor(document());
    // Hotspot i is linked as "hotspot:i"; for example, the third one becomes "hotspot:2".
    // followLink reads the index back from that link.
    for (std::size_t i = 0; i < hotspots_.size(); ++i) {
      const mv::MVHotspot& spot = hotspots_[i];
      cursor.setPosition(documentPosition(spot.offset));
      cursor.setPosition(documentPosition(spot.offset + spot.length), QTextCursor::KeepAnchor);
      QTextCharFormat link;
      link.setAnchor(true);
      link.setAnchorHref(QStringLiteral("%1:%2").arg(QLatin1String(kHotspotScheme)).arg(i));
      link.setForeground(kHotspotColor);
      link.setFontUnderline(true);
      cursor.mergeCharFormat(link);
    }
    markQuery();
  }
  // Lay the topic out now, so that the scroll range is known.
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  // documentSize forces layout now. Without it, block rectangles and the scroll range may not be
  // known yet when the scroll bar is set below.
  layout->documentSize();
  const QTextBlock block = document()->findBlockByNumber(paragraph);
  // Paragraph 0, or a paragraph number past the document's last block, scrolls to the top.
  const qreal top = paragraph > 0 && block.isValid() ? layout->blockBoundingRect(block).top() : 0;
  verticalScrollBar()->setValue(static_cast<int>(top));
}

int TitleView::documentPosition(uint32_t byteOffset) const {
  // The offset is clamped to the text's length, and the UTF-16 length of the decoded prefix is
  // counted. For example, in "kůň" the byte offset 5 decodes to three characters, which is
  // document position 3.
  const std::size_t n = std::min<std::size_t>(byteOffset, topicText_.size());
  return static_cast<int>(QString::fromUtf8(topicText_.data(), static_cast<qsizetype>(n)).size());
}

void TitleView::highlight(const std::string& query) {
  pane_.setQuery(query);
  markQuery();
}

void TitleView::markQuery() {
  // For shownTopic_ -1 the engine gives no ranges, so setExtraSelections clears any old marks.
  const mv::MVHighlightList marks = pane_.markTopic(shownTopic_);
  QList<QTextEdit::ExtraSelection> selections;
  for (const mv::MVHighlight& range : marks.ranges) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(documentPosition(range.offset));
    mark.cursor.setPosition(documentPosition(range.offset + range.length), QTextCursor::KeepAnchor);
    mark.format.setBackground(kQueryMarkColor);
    selections.push_back(mark);
  }
  setExtraSelections(selections);
}

void TitleView::followLink(const QUrl& url) {
  bool ok = false;
  // For "hotspot:2" the path is "2". Another scheme, a path that is not a number, or an index past
  // hotspots_ is ignored.
  const std::size_t i = url.path().toULongLong(&ok);
  if (url.scheme() != QLatin1String(kHotspotScheme) || !ok || i >= hotspots_.size()) return;
  // The hotspot is copied by value because showEngineTopic clears hotspots_ when the jump changes
  // the topic.
  const mv::MVHotspot spot = hotspots_[i];
  // Only jump hotspots move the view, and they scroll the target's paragraph (the low byte of its
  // VA) to the top. The handler runs for every kind, and only after the jump is shown.
  if (spot.kind == kHotspotJump &&
      pane_.jump(static_cast<int32_t>(spot.targetVA), placeOf(spot.targetVA)))
    showEngineTopic(placeOf(spot.targetVA));
  if (onHotspot_) onHotspot_(spot.kind);
}

std::string TitleView::selectedText() const {
  return selectionPlainText(textCursor()).toStdString();
}

bool TitleView::copySelection(CopiedText& out) const {
  // out is reset first, so a false result leaves it empty.
  out = CopiedText{};
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return false;
  out.text = selectionPlainText(cursor).toStdString();
  rtf::Document copy = selectionDocument(cursor);
  for (rtf::Paragraph& paragraph : copy.paragraphs)
    for (rtf::Run& run : paragraph.runs) run.link.clear();
  rtf::normalize(copy);
  out.rtf = rtf::write(copy);
  return true;
}

// The clipboard and drags use this, so they carry the same plain text and RTF as copySelection.
QMimeData* TitleView::createMimeDataFromSelection() const {
  CopiedText copied;
  copySelection(copied);
  return clipboardData(QString::fromStdString(copied.text), copied.rtf);
}

// Returning an empty value means no image named by a topic is ever read from a file or the
// network.
QVariant TitleView::loadResource(int /*type*/, const QUrl& /*name*/) { return {}; }

void TitleView::focusInEvent(QFocusEvent* event) {
  // The base class handles focus first, so the owner is notified only once the new focus state is
  // in place.
  QTextBrowser::focusInEvent(event);
  notify();
}

void TitleView::focusOutEvent(QFocusEvent* event) {
  QTextBrowser::focusOutEvent(event);
  notify();
}

void TitleView::notify() {
  if (onNotify_) onNotify_();
}

}  // namespace oru
