/*
 * Converts between the field's QTextDocument and RTF through richtext/'s document model. It also
 * overrides QTextEdit's clipboard hooks, so a selection leaves as RTF plus plain text and RTF
 * coming from the clipboard is parsed by the same reader.
 */
#include "memo/ui/rich_text_edit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "richtext/rtf.h"
#include "richtext/ui/qt_document.h"

namespace oru::ui {
namespace {

// The RTF that source carries, under either of its MIME types; "" if none.
std::string rtfOf(const QMimeData* source) {
  // Both MIME names are checked in this order, and the first one present wins.
  for (const char* type : {"text/rtf", "application/rtf"}) {
    const QString name = QString::fromLatin1(type);
    if (source->hasFormat(name)) return source->data(name).toStdString();
  }
  return {};
}

}  // namespace

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
  setDocument(new SealedTextDocument(this));
  setTabChangesFocus(true);
}

void RichTextEdit::setRtf(const std::string& rtf) {
  rtf::Document document;
  if (!rtf::read(rtf, document)) document = rtf::fromPlainText(rtf);
  toQTextDocument(document, *this->document());
  // Loading is not an edit, so the modified flag is clear after each setRtf.
  this->document()->setModified(false);
}

std::string RichTextEdit::rtf() const { return rtf::write(fromQTextDocument(*document())); }

// Every resource request gets an empty value, so nothing the content refers to is fetched.
QVariant RichTextEdit::loadResource(int /*type*/, const QUrl& /*name*/) { return {}; }

QMimeData* RichTextEdit::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  return clipboardData(selectionPlainText(cursor), rtf::write(selectionDocument(cursor)));
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return !rtfOf(source).empty() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
  rtf::Document pasted;
  // A read-only field, or data without readable RTF, falls back to QTextEdit's own paste.
  if (isReadOnly() || !rtf::read(rtfOf(source), pasted)) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  // The RTF is first laid out in a scratch document so it can be inserted at the cursor as a
  // single fragment.
  SealedTextDocument scratch;
  toQTextDocument(pasted, scratch);
  textCursor().insertFragment(QTextDocumentFragment(&scratch));
  ensureCursorVisible();
}

}  // namespace oru::ui
