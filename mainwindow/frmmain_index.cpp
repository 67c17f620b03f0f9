// frmMain: the topic field (txtTopicName) and the keyword index (grdIndex).
//
// Three flags keep the field and the index in step while the library works:
// searchRunning (a search from the field runs), fieldHeld (the field's text
// belongs to the user: the library's echo of the keyword found and the
// index's row changes leave it alone) and userTyped (the text was typed, not
// written by the library; a change of dictionary looks it up again).
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "library/library.h"
#include "library/ui/index_grid_view.h"
#include "library/ui/keyword_index_model.h"
#include "library/ui/qstring_utf8.h"
#include "mainwindow/frmmain.h"

namespace oru::ui {

namespace {
// A dropped text is cut to this many UTF-16 units before anything else is
// done with it, so that a huge drop costs nothing.
constexpr qsizetype kDropReadLimit = 4096;
// Characters of a dropped text that reach the field.
constexpr int kDropFieldChars = 40;
}  // namespace

int32_t frmMain::gridRowCount() const { return indexModel_->gridRowCount(); }

void frmMain::noDataForGrid() {
  indexModel_->reset(0);
  grdIndex_->setCurrentRow(-1);
}

void frmMain::newDataForGrid() {
  if (!library_) return;
  indexModel_->reset(library_->getTopicCount());
  const int32_t n = library_->getTopicNo();
  if (n != -1) grdIndex_->setCurrentRow(n);
}

void frmMain::setTextInTxtTopicName(const std::string& text) {
  if (searchRunning_ || fieldHeld_) return;
  userTyped_ = false;
  txtTopicName_->setText(toQ(text));
  txtTopicName_->selectAll();
}

void frmMain::topicKeyReleased() {
  if (!library_) return;
  searchRunning_ = userTyped_ = fieldHeld_ = true;
  const int start = txtTopicName_->hasSelectedText() ? txtTopicName_->selectionStart()
                                                     : txtTopicName_->cursorPosition();
  const int length = static_cast<int>(txtTopicName_->selectedText().size());
  library_->search(fromQ(txtTopicName_->text()));
  if (currentListTab() != QLatin1String("index")) {
    selectListTab(QStringLiteral("index"));
    QCoreApplication::processEvents();
    txtTopicName_->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (length > 0)
      txtTopicName_->setSelection(start, length);
    else
      txtTopicName_->setCursorPosition(start);
  }
  searchRunning_ = false;
  refreshTbSelection();
}

bool frmMain::topicFieldEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease:
      topicKeyReleased();
      return false;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        txtTopicName_->selectAll();
        return true;
      }
      return false;
    }
    case QEvent::FocusIn:
      // After the mouse press that may have given the focus has placed the
      // cursor.
      QTimer::singleShot(0, txtTopicName_, [field = txtTopicName_] {
        if (field->hasFocus()) field->selectAll();
      });
      return false;
    case QEvent::FocusOut:
      fieldHeld_ = false;
      refreshTbSelection();
      return false;
    case QEvent::MouseButtonRelease:
      refreshTbSelection();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!drag->mimeData()->hasText()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasText()) return false;
      drop->acceptProposedAction();
      dropText(drop->mimeData()->text());
      return true;
    }
    default:
      return false;
  }
}

void frmMain::gridRowChosen(int row) {
  if (fieldHeld_ || !library_) return;
  if (gridRowCount() < 1 || row < 0 || row >= gridRowCount()) return;
  recordPosition();
  // Without refresh, so that rows the user selected besides stay selected.
  library_->GotoAtTopic(row, false);
  library_->realizeIt();
}

QString frmMain::fieldTextOfDrop(const QString& text) {
  QString t = text.left(kDropReadLimit).trimmed();
  qsizetype end = 0;
  for (int chars = 0; end < t.size() && chars < kDropFieldChars; ++chars)
    end += (t.at(end).isHighSurrogate() && end + 1 < t.size() && t.at(end + 1).isLowSurrogate())
               ? 2
               : 1;
  t.truncate(end);
  for (QChar& c : t) {
    if (c.unicode() < 32 || c == QLatin1Char('"')) c = QLatin1Char(' ');
  }
  // Quotes around a word leave spaces at its ends, which no keyword has.
  return t.trimmed();
}

void frmMain::dropText(const QString& text) {
  txtTopicName_->setText(fieldTextOfDrop(text));
  topicKeyReleased();
  fieldHeld_ = false;
  userTyped_ = false;
  txtTopicName_->selectAll();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) return;
  event->acceptProposedAction();
  dropText(event->mimeData()->text());
}

}  // namespace oru::ui
