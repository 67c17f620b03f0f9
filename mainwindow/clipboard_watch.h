// The clipboard watch of translate-in-text mode: every text another program
// (or this one) puts on the clipboard is cut to its look-up word and handed
// to the window, one look-up at a time.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

class QClipboard;

namespace oru::ui {

class ClipboardWatch : public QObject {
  Q_OBJECT
 public:
  // Watches clipboard (not owned; the application's clipboard when null).
  explicit ClipboardWatch(QClipboard* clipboard = nullptr, QObject* parent = nullptr);

  // Runs the look-up of a word (puts it in the field and searches).
  void setLookUp(std::function<void(const QString& word)> lookUp);
  // True while the window runs a search of its own; a change that arrives
  // then waits for its end.
  void setBusy(std::function<bool()> busy);
  // The beep of every text change (QApplication::beep by default).
  void setBeep(std::function<void()> beep);

  // Starts watching. The text already on the clipboard counts as a first
  // change: it is looked up as soon as the event loop runs.
  void start();
  // Stops watching; a change still waiting is dropped.
  void stop();
  bool isWatching() const { return watching_; }

  // One clipboard change: nothing for a clipboard without plain text;
  // otherwise a beep, then the look-up of the first characters of the text
  // cut by the options of "Status\Options\Search". Runs even when not
  // watching (the window's public entry point).
  void searchClipboardWord();

  // The look-up word of the clipboard's text, or nothing (hasText false)
  // when the clipboard holds no plain text. Only the beginning of the text
  // is converted, and the whole text is dropped at once.
  static QString wordOf(const QString& text, bool ignoreSpaces, bool leaveChars);

 private:
  void changed();
  // Runs the change that waits, unless a search still runs.
  void runPending();

  QClipboard* clipboard_;
  std::function<void(const QString&)> lookUp_;
  std::function<bool()> busy_;
  std::function<void()> beep_;
  QTimer retry_;
  bool watching_ = false;
  bool pending_ = false;  // a change waits for its look-up
  bool running_ = false;  // a look-up runs
};

}  // namespace oru::ui
