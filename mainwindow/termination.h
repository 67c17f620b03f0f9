// SIGTERM (the end of the desktop session), SIGINT and SIGHUP reach the
// event loop as the signal terminationRequested, through a pipe that the
// signal handler writes one byte into; the program then ends as when its
// window is closed, storing what it stores then.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace oru::ui {

class TerminationWatch : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers; one watch per process.
  explicit TerminationWatch(QObject* parent = nullptr);
  ~TerminationWatch() override;

 signals:
  void terminationRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace oru::ui
