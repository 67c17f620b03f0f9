#include "mainwindow/clipboard_watch.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringView>

#include "app/settings.h"
#include "app/settings_catalog.h"
#include "library/clipboard_word.h"

namespace oru::ui {

namespace {
// While a search runs, a waiting change is tried again this often.
constexpr int kRetryMs = 20;
}  // namespace

ClipboardWatch::ClipboardWatch(QClipboard* clipboard, QObject* parent)
    : QObject(parent), clipboard_(clipboard ? clipboard : QGuiApplication::clipboard()) {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &ClipboardWatch::runPending);
  connect(clipboard_, &QClipboard::dataChanged, this, &ClipboardWatch::changed);
}

void ClipboardWatch::setLookUp(std::function<void(const QString&)> lookUp) {
  lookUp_ = std::move(lookUp);
}
void ClipboardWatch::setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
void ClipboardWatch::setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

void ClipboardWatch::start() {
  if (watching_) return;
  watching_ = true;
  pending_ = true;
  retry_.start(0);
}

void ClipboardWatch::stop() {
  watching_ = false;
  pending_ = false;
  retry_.stop();
}

void ClipboardWatch::changed() {
  if (!watching_) return;
  pending_ = true;
  runPending();
}

void ClipboardWatch::runPending() {
  if (!watching_ || !pending_) return;
  // A look-up lets pending events run; a change arriving meanwhile waits for
  // its end instead of starting a second look-up inside the first.
  if (running_) return;  // the running look-up's loop takes it
  if (busy_ && busy_()) {
    retry_.start(kRetryMs);
    return;
  }
  running_ = true;
  // Changes that arrived during a look-up are one: the latest text.
  while (pending_ && watching_) {
    pending_ = false;
    searchClipboardWord();
  }
  running_ = false;
}

QString ClipboardWatch::wordOf(const QString& text, bool ignoreSpaces, bool leaveChars) {
  // Fifty characters are at most a hundred UTF-16 units: only those are
  // converted, whatever the size of the text.
  const QByteArray head =
      QStringView(text).left(2 * static_cast<qsizetype>(kClipboardWordChars)).toUtf8();
  const std::string word = clipboardWord(std::string_view(head.constData(), head.size()),
                                         ClipboardWordOptions{ignoreSpaces, leaveChars});
  return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

void ClipboardWatch::searchClipboardWord() {
  // 1. Only plain text: a picture or a list of files is no word.
  const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
  if (!data || !data->hasText()) return;
  // 2.-3.
  const bool ignoreSpaces = readFlag(settings::kIgnoreSpaces);
  const bool leaveChars = readFlag(settings::kLeaveChars);
  if (beep_)
    beep_();
  else
    QApplication::beep();
  // 4.-5. The text is cut to its first characters before anything else; the
  // whole text lives only inside this statement.
  const QString word = wordOf(data->text(), ignoreSpaces, leaveChars);
  // 6.-9.
  if (lookUp_) lookUp_(word);
}

}  // namespace oru::ui
