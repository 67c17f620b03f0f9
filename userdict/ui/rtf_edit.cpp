/*
 * A QTextEdit that converts between RTF text and its document through the richtext model, with the
 * dictionary font as the default. setRtf parses the text into the model and falls back to plain
 * text when it is not RTF. rtf() serialises the document back as a framed entry body. The
 * clipboard overrides export the selection as plain text and RTF, and they import RTF before plain
 * text.
 */
#include "userdict/ui/rtf_edit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "richtext/entry_rtf.h"
#include "richtext/rtf.h"
#include "richtext/ui/qt_document.h"

namespace oru::ui {
namespace {

// Both MIME names are tried in this order, text/rtf first.
const QString kRtfTypes[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

}  // namespace

RtfEdit::RtfEdit(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("rtfEdit"));
  setAccessibleName(tr("Text hesla"));
  auto* document = new SealedTextDocument(this);
  QFont font(QStringLiteral("Oru Normal"));
  font.setPointSize(10);
  document->setDefaultFont(font);
  setDocument(document);
  setAcceptRichText(true);
  setTabChangesFocus(true);
}

void RtfEdit::setRtf(const std::string& rtf) {
  rtf::Document model;
  // Text that does not parse as RTF is shown unchanged as plain text.
  if (rtf::read(rtf, model)) {
    toQTextDocument(model, *document());
  } else {
    setPlainText(QString::fromStdString(rtf));
  }
  // The undo history is cleared so that the load itself cannot be undone.
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

std::string RtfEdit::rtf() const { return rtf::writeEntryRtf(fromQTextDocument(*document())); }

QMimeData* RtfEdit::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  // With no selection, nothing is put on the clipboard.
  if (!cursor.hasSelection()) return nullptr;
  return clipboardData(selectionPlainText(cursor), rtf::write(selectionDocument(cursor)));
}

bool RtfEdit::canInsertFromMimeData(const QMimeData* source) const {
  for (const QString& type : kRtfTypes) {
    if (source->hasFormat(type)) return true;
  }
  return source->hasText();
}

void RtfEdit::insertFromMimeData(const QMimeData* source) {
  for (const QString& type : kRtfTypes) {
    if (!source->hasFormat(type)) continue;
    rtf::Document model;
    // When the first RTF format present does not parse, the loop stops without trying the other
    // RTF name and falls through to plain text.
    if (!rtf::read(source->data(type).toStdString(), model)) break;
    SealedTextDocument pasted;
    // The pasted document takes the body's default font, so runs without their own font match the
    // body.
    pasted.setDefaultFont(document()->defaultFont());
    toQTextDocument(model, pasted);
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    ensureCursorVisible();
    return;
  }
  if (source->hasText()) {
    textCursor().insertText(source->text());
    ensureCursorVisible();
  }
}

}  // namespace oru::ui
