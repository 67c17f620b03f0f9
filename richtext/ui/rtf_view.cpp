/*
 * Shows RTF in a QTextBrowser and gives it back: setRtf reads RTF into the model and converts it
 * into the view's sealed document, rtf() converts that document back and writes RTF, and a copy
 * turns the selection into plain text and RTF for the clipboard.
 */
#include "richtext/ui/rtf_view.h"

#include <QPalette>

#include "richtext/rtf.h"
#include "richtext/ui/qt_document.h"

namespace oru {

RtfView::RtfView(QWidget* parent) : QTextBrowser(parent) {
  // The view owns the sealed document as its child, so content shown later cannot make it read a
  // file.
  setDocument(new SealedTextDocument(this));
  setObjectName(QStringLiteral("rtfView"));
  setAccessibleName(QStringLiteral("Heslo slovníku"));
  setFrameShape(QFrame::NoFrame);
  setOpenLinks(false);
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
}

void RtfView::setRtf(const std::string& rtf) {
  rtf::Document document;
  // Text that rtf::read refuses is shown as plain text instead.
  if (!rtf::read(rtf, document)) document = rtf::fromPlainText(rtf);
  toQTextDocument(document, *this->document());
}

std::string RtfView::rtf() const { return rtf::write(fromQTextDocument(*document())); }

void RtfView::setVisible(bool visible) { QTextBrowser::setVisible(visible); }

QVariant RtfView::loadResource(int /*type*/, const QUrl& /*name*/) { return {}; }

QMimeData* RtfView::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  return clipboardData(selectionPlainText(cursor), rtf::write(selectionDocument(cursor)));
}

}  // namespace oru
