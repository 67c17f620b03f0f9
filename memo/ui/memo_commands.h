// The main window's Zoruvur commands: "memoedit" (the Zoruvur window) and
// "memoprint" (the print window), each shown modally over the owner.
#pragma once

#include <QString>
#include <functional>

#include "memo/memo_store.h"

class QWidget;

namespace oru::ui {

// Opens the program's help at a page ("zoruvur", "zoruvur-tisk").
using MemoHelp = std::function<void(const QString& page)>;

// "memoedit": creates the store when it does not exist, shows frmMemo; when
// the user leaves it by "Tisk", the print window follows. A store that
// cannot be read is reported ("Chyba") and the window shows no entries.
void runMemoEdit(QWidget* owner, const MemoStore& store, const MemoHelp& help = {});

// "memoprint": shows frmMemoPrint (which creates a missing store itself).
void runMemoPrint(QWidget* owner, const MemoStore& store, const MemoHelp& help = {});

}  // namespace oru::ui
