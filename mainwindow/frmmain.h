// frmMain: the program's one main window. It owns the process-wide objects
// (the library, the global result list, the history, the language table),
// lends its controls to them through the library's view interfaces, and
// answers the library through MainWindowCallbacks.
//
// The class is split by concern: frmmain.cpp (loading, unloading, frame,
// geometry, help), frmmain_index.cpp (the topic field and the keyword
// index), frmmain_lists.cpp (tabs, result lists, searches, navigation),
// frmmain_commands.cpp (the commands, their menus and toolbars).
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "library/views.h"
#include "mainwindow/window_geometry.h"

class QAction;
class QLabel;
class QLineEdit;
class QTabBar;
class QToolBar;
class QFrame;

namespace oru {
class clsLibrary;
class clsHistory;
class clsGlobalResult;
class clsLanguages;
class TitleDisplay;
}  // namespace oru

namespace oru::ui {

class KeywordIndexModel;
class IndexGridView;
class DictionaryTabBar;
class HistoryList;
class ResultList;
class FulltextTreeView;
class TabPane;
class HelpWindow;
class FirstStartPanel;
class WindowMessages;
class DialogHost;
class WordOperations;
class ClipboardWatch;
class TrayIcon;
struct MainLayout;

class frmMain : public QMainWindow, public MainWindowCallbacks {
  Q_OBJECT
 public:
  // Loads the window: creates the process-wide objects, joins the controls
  // to them, scans the catalogue, builds the toolbar and the list tabs,
  // restores the stored geometry and state (not shown yet). splash: the
  // start-up's splash window or null; when there is one, loading waits one
  // second at its end and then closes it. messages: where the window's and
  // the core's messages go (not owned); null shows them in message boxes.
  explicit frmMain(QWidget* splash = nullptr, WindowMessages* messages = nullptr);
  ~frmMain() override;

  // ---- MainWindowCallbacks ----
  void noDataForGrid() override;
  void newDataForGrid() override;
  // Puts text, selected, in the topic field unless a search from the field
  // runs or the field's text is the user's.
  void setTextInTxtTopicName(const std::string& text) override;
  void refreshTbPosition() override;
  void refreshTbDict() override;

  // ---- Frame ----
  // Unless minimized: focus to the topic field, all its text selected.
  void setTopicFocus();
  // Stores position and size (in the normal state only) and the mode in
  // "Status\Window"; nothing before the stored geometry was restored.
  void saveSizeStatus();
  // The unload sequence, once: releases the process-wide objects (the
  // library stores every position and the last dictionary), stores the
  // geometry, writes the program's path and version. Closing the window and
  // SIGTERM run it.
  void unload();
  bool isUnloaded() const { return unloaded_; }
  // The program's help window: "Pomoc" shows the contents, F1 the page of
  // the main window (or of the first start while no dictionary is installed).
  void showHelp();
  // The help window at the page of a help id (help_topics.h).
  void showHelpTopic(const QString& id);
  void showLegend();  // the current dictionary's own help file
  void showAbout();   // the about box, modal

  // ---- Topic field and index ----
  // A key release in the topic field: searches the field's text.
  void topicKeyReleased();
  // Dropped text: the first 40 characters, trimmed, control characters and
  // double quotes made spaces, are searched as if typed; the field is then
  // left to the library's echo.
  void dropText(const QString& text);
  // What a dropped text puts in the field (see dropText).
  static QString fieldTextOfDrop(const QString& text);
  bool searchRunning() const { return searchRunning_; }
  bool fieldHeld() const { return fieldHeld_; }
  bool userTyped() const { return userTyped_; }
  int32_t gridRowCount() const;

  // ---- Tabs, lists, searches, navigation ----
  void makeTabListType();
  // Shows the list of the tab with this key ("index", "history", "global",
  // "full") and selects the tab.
  void selectListTab(const QString& key);
  QString currentListTab() const;
  // The user chose a dictionary tab.
  void dictionaryTabChosen(const QString& key);
  void changeDictionary(const std::string& key);
  void showHistoryItem(int index);
  // Mode 2: the dictionary group, 1: the current dictionary's language;
  // Ctrl held (in modifiers) forces 1.
  void runGlobalSearch(int mode, Qt::KeyboardModifiers modifiers);
  void showGlobalResult(int index);
  // Mode 0: the current title, 1: titles of its language, 2: the query of
  // the full-text dialog; Ctrl forces 1, else Shift forces 2.
  void runFulltextSearch(int mode, Qt::KeyboardModifiers modifiers);
  // The full-text search dialog, modal. True when the user confirmed it and
  // it stored the query as "Status\Fulltext\Queries" / "query00".
  bool showFulltextDialog();
  // The options dialog, modal ("Nastavení aplikace"). When it changed the
  // dictionary directories the library has rescanned, so the result lists,
  // which hold catalogue indices, are emptied.
  void showOptionsDialog();
  // The dictionary groups dialog, modal ("Skupiny").
  void showGroupsDialog();
  // The dictionary manager, modal ("Správa slovníků"). When it changed the
  // catalogue, the result lists, which hold catalogue indices, are emptied.
  void showDictsDialog();
  // The information on the current dictionary, modal; nothing without one.
  void showDictInfo();
  void gotoTopicNumber(int32_t n);
  // "globalsearch", "fulltextsearch", "goback", "goforward", "gofirst",
  // "goprev", "gonext", "golast" (any case); anything else does nothing.
  void doTB2Command(const QString& key, Qt::KeyboardModifiers modifiers);
  void clearResultLists();
  // A hotspot click in the title view.
  void hotspotClicked(int kind);

  // ---- Commands ----
  // Every command is one QAction, named (objectName) after its menu item and
  // carrying its toolbar key (data) when it has one; its menu item and its
  // toolbar button share it. A command whose window is not joined yet is
  // present but disabled; joining it is one connect on its triggered().
  void refreshToolbar();
  // Enables cut, copy and paste by the focus and the selection there.
  void refreshTbSelection();
  // The command with this name (objectName), e.g. "menuTopicGoBack".
  QAction* command(const QString& name) const;
  // The command of a toolbar key ("MemoAdd", "exit", any case); null for an
  // unknown key.
  QAction* commandForKey(const QString& key) const;
  // A first-toolbar command by key (any case): triggers its action when it
  // is enabled; an unknown key does nothing.
  void doTB1Command(const QString& key);
  // "editcut", "editcopy", "editpaste" on the control that has the focus:
  // the topic field (all three), the rich-text view or the title view (a
  // copy of their selection, whatever the key); elsewhere nothing.
  void doEditCommand(const QString& key);
  // "memoadd": stores the shown entry in the Zoruvur and says whether it
  // did, in a message titled "Zoruvur".
  void memoAdd();
  // Replaces how the word commands show their dialogs and messages (tests;
  // not owned, null: the program's modal dialogs).
  void setDialogHost(DialogHost* host);

  // ---- Translate-in-text mode and the tray ----
  // 1: translate-in-text mode on (on top, the clipboard watched), stored;
  // 0: off, stored; 2: off, not stored; -1: the stored "Status" / "mode"
  // applied (mode becomes 1 or 0). "Status" / "mode" is "top" or "normal".
  void setOnTopMode(int& mode);
  bool onTopActive() const { return onTopActive_; }
  // A clipboard change: its text, cut to the look-up word, is put in the
  // topic field and looked up (over the group with "globalSearch", else in
  // the current dictionary); a clipboard without text is ignored.
  void searchClipboardWord();
  // The tray icon; adding or removing twice does nothing the second time.
  // Without a notification area there is no icon.
  void addTrayIcon();
  void removeTrayIcon();
  bool trayIconPresent() const;
  // 515 (a double click, "Otevřít"): a window hidden in the tray comes back
  // in its last state; 517: the tray menu at the mouse; others: nothing.
  void taskResolve(int message);
  TrayIcon* trayIcon() const { return tray_; }
  ClipboardWatch* clipboardWatch() const { return clipboardWatch_; }

  // ---- For tests ----
  clsLibrary* library() const { return library_.get(); }
  clsHistory* history() const { return history_.get(); }
  clsGlobalResult* globalResult() const { return globalResult_.get(); }
  TitleDisplay* titleDisplay() const { return titleDisplay_; }
  // Replaces the message boxes (not owned; null restores them).
  void setMessages(WindowMessages* messages);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // frmmain.cpp
  void createControls();
  // frmmain_commands.cpp
  void createCommands();
  void makeToolbar();
  void joinWordOperations(DialogHost* host);
  void runWordCommand(const QString& key);
  // frmmain_clipboard.cpp
  void joinClipboardAndTray();
  void lookUpClipboardWord(const QString& word);
  void hideIntoTray();
  // "runOruInBackground" after the options dialog: the icon added or removed.
  void applyBackgroundOption();
  // frmmain.cpp
  void restoreWindowStatus();
  void placeChildren();
  void firstActivation();
  void removeSplash();
  double dpi() const;
  // The keys held while command a was given, less the keys of its own
  // shortcut when the shortcut gave it (Ctrl+G is not "Ctrl held").
  Qt::KeyboardModifiers keyboardModifiersFor(QAction* a);
  std::string legendPath() const;
  void showCatalogueHint();
  WindowMessages& messages();
  // frmmain_index.cpp
  void gridRowChosen(int row);
  bool topicFieldEvent(QEvent* event);
  // frmmain_lists.cpp
  void listTabChanged(int pos);
  // Records the entry being left in the history. takeViewPosition: first
  // take the title view's place into the title (storePosition); not after a
  // hotspot jump, when the view already shows the new topic.
  void recordPosition(bool takeViewPosition = true);
  void syncGridRow();

  // Process-wide objects, created in this order and released in reverse
  // order of their roles: languages, history, global result list, library.
  std::unique_ptr<clsLibrary> library_;
  std::unique_ptr<clsGlobalResult> globalResult_;
  std::unique_ptr<clsHistory> history_;
  std::unique_ptr<clsLanguages> languages_;

  // Controls (owned by the window).
  QToolBar* tbToolbar1_ = nullptr;
  QToolBar* tbToolbar2_ = nullptr;
  QLineEdit* txtTopicName_ = nullptr;
  QWidget* area_ = nullptr;
  DictionaryTabBar* tabDictionaries_ = nullptr;
  TabPane* dictionaryPane_ = nullptr;
  QTabBar* tabListType_ = nullptr;
  KeywordIndexModel* indexModel_ = nullptr;
  IndexGridView* grdIndex_ = nullptr;
  HistoryList* lstHistory_ = nullptr;
  ResultList* lstGlobal_ = nullptr;
  FulltextTreeView* treFulltext_ = nullptr;
  QFrame* picMViewBorder_ = nullptr;
  QWidget* mViewWidget_ = nullptr;
  TitleDisplay* titleDisplay_ = nullptr;
  QWidget* rtfViewWidget_ = nullptr;
  RichView* richView_ = nullptr;
  QLabel* statusPanel1_ = nullptr;
  FirstStartPanel* firstStart_ = nullptr;  // over the lists and views while the catalogue is empty
  QPointer<HelpWindow> helpWindow_;
  // The commands by lower-case toolbar key.
  QHash<QString, QAction*> commands_;
  WordOperations* words_ = nullptr;
  ClipboardWatch* clipboardWatch_ = nullptr;
  TrayIcon* tray_ = nullptr;
  bool onTopActive_ = false;
  QPointer<QWidget> splash_;

  std::unique_ptr<WindowMessages> messageBoxes_;
  WindowMessages* messages_ = nullptr;  // messageBoxes_ unless a test replaced it
  GeometryWriter geometryWriter_;

  // Window state.
  QAction* shortcutTrigger_ = nullptr;  // the command its shortcut is giving
  bool sizeRestored_ = false;
  int lastWindowState_ = -1;  // 0 normal, 2 maximized; -1 none yet
  bool activatedOnce_ = false;
  bool unloaded_ = false;
  // Topic field flags.
  bool searchRunning_ = false;
  bool fieldHeld_ = false;
  bool userTyped_ = false;
};

}  // namespace oru::ui
