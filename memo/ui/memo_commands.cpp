#include "memo/ui/memo_commands.h"

#include <QMessageBox>

#include "memo/ui/frmmemo.h"
#include "memo/ui/frmmemoprint.h"
#include "memo/ui/memo_table_model.h"

namespace oru::ui {
namespace {

// Reports a store that exists but cannot be read; a missing one is just empty.
void reportLoad(QWidget* window, MemoStatus status) {
  if (status == MemoStatus::kOk || status == MemoStatus::kMissing) return;
  QMessageBox::warning(window, QStringLiteral("Chyba"),
                       QStringLiteral("Zoruvur nelze načíst.\n") + memoStatusMessage(status));
}

}  // namespace

void runMemoEdit(QWidget* owner, const MemoStore& store, const MemoHelp& help) {
  if (!store.exists()) (void)store.create();  // a failure shows as an empty window
  bool print = false;
  {
    frmMemo window(store, owner);
    if (help) QObject::connect(&window, &frmMemo::helpRequested, &window, help);
    reportLoad(&window, window.loadStatus());
    window.exec();
    print = window.printRequested();
  }
  if (print) runMemoPrint(owner, store, help);
}

void runMemoPrint(QWidget* owner, const MemoStore& store, const MemoHelp& help) {
  frmMemoPrint window(store, owner);
  if (help) QObject::connect(&window, &frmMemoPrint::helpRequested, &window, help);
  reportLoad(&window, window.loadStatus());
  window.exec();
}

}  // namespace oru::ui
