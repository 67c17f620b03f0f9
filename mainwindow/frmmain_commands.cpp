// frmMain: the commands — one QAction each, shared by the menu bar and the
// toolbars — their dispatch, the clipboard edit commands, the Zoruvur and
// word commands, and the rules that enable them.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "app/appdirs.h"
#include "library/library.h"
#include "library/ui/index_grid_view.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/twips.h"
#include "memo/memo_store.h"
#include "memo/ui/memo_commands.h"
#include "titles/mediaview.h"
#include "titles/title_display.h"
#include "userdict/ui/word_operations.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the icons resource is registered from this
// file-scope function. createCommands calls it before the first icon is read from ":/icons/".
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace oru::ui {

namespace {

// Design sizes of the topic field on the second toolbar, in twips.
constexpr int kTopicFieldWidthTwips = 3525;
// This height is only a floor: makeToolbar uses the larger of it and the field's own size hint, so
// a large font is not clipped.
constexpr int kTopicFieldHeightTwips = 330;
// The room is 125 twips wider than the field (3650 against 3525), which leaves a fixed gap between
// the field and the first button after it.
constexpr int kTopicFieldRoomTwips = 3650;
// The first toolbar's height.
constexpr int kToolbar1HeightTwips = 600;

// The maker's web pages ("WWW stránky Telvan").
constexpr char kMakerWebAddress[] = "https://www.telvan.cz/";

// Catalogue types of the library.
constexpr int kTypeTitle = 1;
// These are compared with library_->getType of the current dictionary in memoAdd and
// refreshTbSelection. Any other type takes neither branch there.
constexpr int kTypeUserDict = 2;

// One command: its menu item, its toolbar key ("" for a menu item only),
// menu caption, tool tip, icon name and shortcut.
struct CommandDef {
  // The QAction's object name. command() finds the action by it, and kMenus lists it.
  const char* menu;
  // The key into commands_, which stores it lowercased. It is also kept as the action's data, in
  // its own spelling. An empty key means the command can only be reached by its object name.
  const char* key;
  // The menu caption, in UTF-8; "&" marks the mnemonic.
  const char* text;
  // An empty tip sets no tool tip, so Qt's default (the caption without "&") is used. makeToolbar
  // also reuses the tool tip as the button's accessible name.
  const char* tip;
  // This name is passed to commandIcon, which picks between the desktop theme and the bundled SVG.
  const char* icon;
  // The default-constructed combination means the command has no shortcut.
  QKeyCombination shortcut = {};
};

// Every object name in kMenus and every key in the toolbar arrays must appear here. command() and
// commandForKey() return null for an unknown name. The order of this table is only the order in
// which the actions are created.
const CommandDef kCommands[] = {
    {"menuOptionsSetDicts", "setDicts", "&Správa slovníků", "Správa slovníků", "oru6-dictionaries"},
    {"menuOptionsSetGroups", "setGroups", "Skupiny", "Skupiny slovníků", "oru6-groups"},
    {"menuOptionsOptions", "setUp", "Nastavení aplikace", "Nastavení", "preferences-system"},
    {"menuEditCut", "EditCut", "Vyjmout", "Vyjmout", "edit-cut", Qt::CTRL | Qt::Key_X},
    {"menuEditCopy", "EditCopy", "Kopírovat", "Kopírovat", "edit-copy", Qt::CTRL | Qt::Key_C},
    {"menuEditPaste", "EditPaste", "Vložit", "Vložit", "edit-paste", Qt::CTRL | Qt::Key_V},
    {"menuMemoAdd", "MemoAdd", "Přidej heslo do memoboxu", "Přidat heslo do Zoruvuru",
     "oru6-memo-add"},
    {"menuMemoEdit", "MemoEdit", "Oprava hesel v memoboxu", "Kontrola/oprava Zoruvuru",
     "oru6-memo-edit", Qt::CTRL | Qt::Key_M},
    {"menuMemoPrint", "MemoPrint", "Tiskni obsah memoboxu", "Tisk Zoruvuru", "document-print",
     Qt::CTRL | Qt::Key_P},
    {"menuWordAdd", "wordAdd", "Přidat heslo", "Přidat heslo do slovníku", "list-add"},
    {"menuWordEdit", "wordEdit", "Opravit heslo", "Opravit heslo ve slovníku", "document-edit"},
    {"menuWordDelete", "wordDelete", "Smazat heslo / hesla", "Smazat heslo ze slovníku",
     "edit-delete"},
    {"menuWordCopy", "wordCopy", "Kopírovat heslo / hesla", "Kopírovat hesla", "oru6-entries-copy"},
    {"menuWordMove", "wordMove", "Přenést heslo / hesla", "Přenést hesla", "oru6-entries-move"},
    {"menuWordUndelete", "wordUndelete", "Vrátit smazání hesel", "Vrátit poslední smazání hesel",
     "edit-undo"},
    {"menuOptionsTop", "onTopMode", "Překlad v textu", "Režim překlad v textu",
     "oru6-translate-in-text", Qt::CTRL | Qt::Key_T},
    {"menuFileInfo", "dictInfo", "&Informace o slovníku", "Informace o slovníku",
     "oru6-dictionary-info"},
    {"menuFileLegend", "dictHelp", "&Legenda ke slovníku", "Legenda ke slovníku",
     "oru6-dictionary-legend"},
    {"menuFileClose", "exit", "&Ukončení programu", "", "application-exit"},
    {"menuSearchGlobal", "GlobalSearch", "&Globální hledání",
     "Hledání ve skupině slovníků (také +Ctrl)", "oru6-global-search", Qt::CTRL | Qt::Key_G},
    {"menuSearchGlobalLang", "", "G&lobální hledání (jazykově)", "", "oru6-global-search"},
    {"menuSearchFulltext", "FulltextSearch", "Fulltextové hledání",
     "Fulltextové hledání (také +Shift, +Ctrl)", "oru6-fulltext-search", Qt::CTRL | Qt::Key_F},
    {"menuSearchFulltextLang", "", "F&ulltextové hledání (jazykově)", "", "oru6-fulltext-search"},
    {"menuSearchFulltextOptions", "", "Fulltextové hledání (&volby)", "", "oru6-fulltext-search"},
    {"menuTopicGoBack", "GoBack", "Historie zpět", "Zpět", "go-back"},
    {"menuTopicGoForward", "GoForward", "Historie vpřed", "Vpřed", "go-forward"},
    {"menuTopicGoFirst", "GoFirst", "Skok na 1. heslo", "První heslo", "go-first"},
    {"menuTopicGoPrev", "GoPrev", "Skok na předchozí heslo", "Předchozí heslo", "go-previous"},
    {"menuTopicGoNext", "GoNext", "Skok na další heslo", "Další heslo", "go-next"},
    {"menuTopicGoLast", "GoLast", "Skok na poslední heslo", "Poslední heslo", "go-last"},
    {"menuHelpContents", "", "Pomoc", "", "help-contents"},
    {"menuHelpWWWTelvan", "", "WWW stránky Telvan (vyžaduje Internet)", "", "oru6-website"},
    {"menuHelpAbout", "", "Informace o programu", "", "help-about"},
};

// The menu bar: each menu's name, caption and items ("-" a separator).
struct MenuDef {
  // The menu's object name.
  const char* name;
  // The caption, with "&" marking the mnemonic.
  const char* text;
  // Object names of commands, in menu order. Any item starting with "-" becomes a separator.
  std::initializer_list<const char*> items;
};

// createCommands adds the menus from left to right in this order.
const MenuDef kMenus[] = {
    {"menuFile",
     "&Soubor",
     {"menuOptionsSetDicts", "menuFileInfo", "menuFileLegend", "-", "menuFileClose"}},
    {"menuEdit",
     "&Oprava",
     {"menuEditCut", "menuEditCopy", "menuEditPaste", "-", "menuWordAdd", "menuWordEdit",
      "menuWordCopy", "menuWordMove", "menuWordDelete", "menuWordUndelete"}},
    {"menuSearch",
     "&Hesla",
     {"menuTopicGoFirst", "menuTopicGoPrev", "menuTopicGoNext", "menuTopicGoLast", "-",
      "menuTopicGoBack", "menuTopicGoForward", "-", "menuSearchGlobal", "menuSearchGlobalLang",
      "menuSearchFulltext", "menuSearchFulltextLang", "menuSearchFulltextOptions"}},
    {"menuZoruvur", "&ZoruVur", {"menuMemoAdd", "menuMemoEdit", "menuMemoPrint"}},
    {"menuOptions", "N&astavení", {"menuOptionsSetGroups", "menuOptionsOptions", "menuOptionsTop"}},
    {"menuHelp", "&Nápověda", {"menuHelpContents", "-", "menuHelpWWWTelvan", "-", "menuHelpAbout"}},
};

// The first toolbar's buttons by key, "-" a separator.
const char* const kToolbar1[] = {
    "setDicts", "setGroups", "setUp",     "-",         "EditCut", "EditCopy", "EditPaste",  "-",
    "MemoAdd",  "MemoEdit",  "MemoPrint", "-",         "wordAdd", "wordEdit", "wordDelete", "-",
    "wordCopy", "wordMove",  "-",         "onTopMode", "-",       "dictInfo", "dictHelp"};

// The second toolbar's buttons after the topic field.
const char* const kToolbar2[] = {
    "GlobalSearch", "FulltextSearch", "-",      "GoBack", "GoForward", "-",
    "GoFirst",      "GoPrev",         "GoNext", "GoLast"};

// The icon of a command: the theme's icon of a standard name, else ours, in
// the variant that suits the window's text colour.
QIcon commandIcon(const QWidget* window, const char* name) {
  // A window text colour with lightness above 128 (on a 0..255 scale) means light text on a dark
  // background. For example, white text (255) picks the "actions-dark/" variant.
  const bool darkTheme = window->palette().color(QPalette::WindowText).lightness() > 128;
  // For example, "edit-cut" on a light theme gives ":/icons/actions/edit-cut.svg".
  const QString file = QStringLiteral(":/icons/") +
                       (darkTheme ? QStringLiteral("actions-dark/") : QStringLiteral("actions/")) +
                       QString::fromLatin1(name) + QStringLiteral(".svg");
  const QString n = QString::fromLatin1(name);
  // Names with the "oru6-" prefix are not standard theme names. They skip the theme lookup and
  // always load the bundled file.
  if (n.startsWith(QStringLiteral("oru6-"))) return QIcon(file);
  // For a standard name the desktop theme's icon is preferred. The bundled SVG is used only when
  // the theme has no icon of that name.
  return QIcon::fromTheme(n, QIcon(file));
}

// Whether w is widget or inside it.
bool within(const QWidget* w, const QWidget* widget) {
  // isAncestorOf looks through any depth of children, so focus on a view's inner viewport still
  // counts as within the view. A null on either side yields false.
  return w && widget && (w == widget || widget->isAncestorOf(w));
}

}  // namespace

// Builds each QAction once, connects it and fills the menu bar. makeToolbar later adds the same
// actions to the toolbars, so it must run after this fills commands_.
void frmMain::createCommands() {
  // This must run before commandIcon reads any ":/icons/" file.
  initIconResources();
  for (const CommandDef& c : kCommands) {
    // The action's parent is the window itself, which is what command() searches with
    // FindDirectChildrenOnly.
    auto* a = new QAction(QString::fromUtf8(c.text), this);
    a->setObjectName(QString::fromLatin1(c.menu));
    if (c.tip[0] != '\0') a->setToolTip(QString::fromUtf8(c.tip));
    a->setIcon(commandIcon(this, c.icon));
    if (c.shortcut != QKeyCombination()) a->setShortcut(QKeySequence(c.shortcut));
    a->installEventFilter(this);  // notes a trigger by the shortcut (see eventFilter)
    // The map key is lowercased, so commandForKey finds "EditCut" by "editcut". The data keeps the
    // original spelling, which makeToolbar uses as the button's object name.
    if (c.key[0] != '\0') {
      a->setData(QString::fromLatin1(c.key));
      commands_.insert(QString::fromLatin1(c.key).toLower(), a);
    }
  }
  // joinClipboardAndTray sets this again and connects the toggle to setOnTopMode.
  commandForKey(QStringLiteral("onTopMode"))->setCheckable(true);

  // The second toolbar's commands and the searches of the menu.
  for (const char* key : {"GlobalSearch", "FulltextSearch", "GoBack", "GoForward", "GoFirst",
                          "GoPrev", "GoNext", "GoLast"}) {
    // The key is handed on in its original spelling; doTB2Command lowercases it itself.
    QAction* a = commandForKey(QString::fromLatin1(key));
    const QString k = QString::fromLatin1(key);
    // The modifiers held at the time of the trigger let Ctrl or Shift change the mode inside
    // runGlobalSearch and runFulltextSearch.
    connect(a, &QAction::triggered, this,
            [this, a, k] { doTB2Command(k, keyboardModifiersFor(a)); });
  }
  // A generic lambda taking a member-function pointer binds both search functions with a fixed
  // mode. For example, menuSearchFulltextOptions calls runFulltextSearch(2, …), which opens the
  // options dialog before searching.
  const auto search = [this](const char* name, auto run, int mode) {
    QAction* a = command(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this,
            [this, a, run, mode] { (this->*run)(mode, keyboardModifiersFor(a)); });
  };
  // Mode 1 is the mode that Ctrl forces in runGlobalSearch. The toolbar's GlobalSearch passes mode
  // 2.
  search("menuSearchGlobalLang", &frmMain::runGlobalSearch, 1);
  search("menuSearchFulltextLang", &frmMain::runFulltextSearch, 1);
  search("menuSearchFulltextOptions", &frmMain::runFulltextSearch, 2);

  // Clipboard editing, the Zoruvur and the word commands.
  for (const char* key : {"editcut", "editcopy", "editpaste"}) {
    // doEditCommand lowercases the key again before comparing it, so the spelling here does not
    // matter.
    const QString k = QString::fromLatin1(key);
    connect(commandForKey(k), &QAction::triggered, this, [this, k] { doEditCommand(k); });
  }
  connect(commandForKey(QStringLiteral("memoadd")), &QAction::triggered, this, &frmMain::memoAdd);
  // A single help callback is shared by both memo commands.
  const MemoHelp memoHelp = [this](const QString& id) { showHelpTopic(id); };
  // The MemoStore and its path are built anew on each trigger, not when the command is created.
  connect(commandForKey(QStringLiteral("memoedit")), &QAction::triggered, this,
          [this, memoHelp] { runMemoEdit(this, MemoStore(memoPathIn(booksDir())), memoHelp); });
  connect(commandForKey(QStringLiteral("memoprint")), &QAction::triggered, this,
          [this, memoHelp] { runMemoPrint(this, MemoStore(memoPathIn(booksDir())), memoHelp); });
  for (const char* key :
       {"wordAdd", "wordEdit", "wordDelete", "wordCopy", "wordMove", "wordUndelete"}) {
    // runWordCommand drops these triggers while words_ is null or disabled, for example before
    // setDialogHost has run.
    const QString k = QString::fromLatin1(key);
    connect(commandForKey(k), &QAction::triggered, this, [this, k] { runWordCommand(k); });
  }

  // The window's own commands.
  connect(commandForKey(QStringLiteral("setgroups")), &QAction::triggered, this,
          &frmMain::showGroupsDialog);
  // The lookup is case-free, so "setup" finds the command whose key is "setUp".
  connect(commandForKey(QStringLiteral("setup")), &QAction::triggered, this,
          &frmMain::showOptionsDialog);
  connect(commandForKey(QStringLiteral("setdicts")), &QAction::triggered, this,
          &frmMain::showDictsDialog);
  connect(commandForKey(QStringLiteral("dictinfo")), &QAction::triggered, this,
          &frmMain::showDictInfo);
  connect(commandForKey(QStringLiteral("dicthelp")), &QAction::triggered, this,
          &frmMain::showLegend);
  connect(commandForKey(QStringLiteral("exit")), &QAction::triggered, this, &QWidget::close);
  // Help has no toolbar key, so it is found by its object name. Its shortcut is the platform's
  // standard help key, and its context makes it work in any window of the application, not only
  // this one.
  QAction* help = command(QStringLiteral("menuHelpContents"));
  help->setShortcut(QKeySequence::HelpContents);
  help->setShortcutContext(Qt::ApplicationShortcut);
  connect(help, &QAction::triggered, this, &frmMain::showHelp);
  connect(command(QStringLiteral("menuHelpAbout")), &QAction::triggered, this, &frmMain::showAbout);
  // The maker's web pages, in the desktop's browser.
  connect(command(QStringLiteral("menuHelpWWWTelvan")), &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebAddress))); });

  // Commands without a toolbar key are reachable only through these menus and their shortcuts.
  QMenuBar* bar = menuBar();
  for (const MenuDef& m : kMenus) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(m.text));
    menu->setObjectName(QString::fromLatin1(m.name));
    for (const char* item : m.items) {
      // Only the first character is tested, so any item beginning with "-" is a separator.
      if (item[0] == '-')
        menu->addSeparator();
      else
        menu->addAction(command(QString::fromLatin1(item)));
    }
  }

  // Cut, copy and paste follow the focus and the selections.
  connect(qApp, &QApplication::focusChanged, this, [this] { refreshTbSelection(); });
  connect(txtTopicName_, &QLineEdit::selectionChanged, this, &frmMain::refreshTbSelection);
  // Only a QTextEdit view reports its selection changes. For any other widget type, copy is
  // refreshed only on focus changes.
  if (auto* rich = qobject_cast<QTextEdit*>(rtfViewWidget_))
    connect(rich, &QTextEdit::selectionChanged, this, &frmMain::refreshTbSelection);
}

// Any earlier WordOperations is deleted and replaced, so setDialogHost can be called more than
// once. library_ must be set, since it is dereferenced. The callbacks give the operations access
// to the grid's selection and to the result lists without knowing the grid.
void frmMain::joinWordOperations(DialogHost* host) {
  delete words_;
  words_ = new WordOperations(*library_, this, host);
  // With the window as parent, the object is destroyed together with the window.
  words_->setParent(this);
  words_->setSelectedRows([this] {
    // The grid's selected row numbers, in the selection model's order. The list is empty when the
    // grid has no selection model.
    std::vector<int32_t> rows;
    if (QItemSelectionModel* sel = grdIndex_->selectionModel()) {
      for (const QModelIndex& i : sel->selectedRows()) rows.push_back(i.row());
    }
    return rows;
  });
  words_->setClearSelection([this] { grdIndex_->clearSelection(); });
  words_->setClearResultLists([this] { clearResultLists(); });
  words_->setHelpHandler([this](const QString& id) { showHelpTopic(id); });
  // Any change of entries re-runs every enabling rule. For example, wordUndelete becomes enabled
  // once canUndoDelete reports something to undo.
  connect(words_, &WordOperations::entriesChanged, this, &frmMain::refreshToolbar);
}

void frmMain::setDialogHost(DialogHost* host) { joinWordOperations(host); }

void frmMain::runWordCommand(const QString& key) {
  // Triggers are silently ignored while words_ is missing or disabled.
  if (words_ && words_->enabled()) words_->doCommand(key);
}

QAction* frmMain::command(const QString& name) const {
  // The search is by object name among the window's direct children only. It returns null when
  // there is no match.
  return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QAction* frmMain::commandForKey(const QString& key) const {
  // The key is lowercased to match the map. It returns null for an unknown key.
  return commands_.value(key.toLower(), nullptr);
}

// Both toolbars are cleared first, so a second call does not add duplicate buttons. commands_ must
// already be filled by createCommands.
void frmMain::makeToolbar() {
  // Each button is named by its key and carries its tool tip as its name.
  const double d = dpi();
  // The lambda is generic over the iterator type, so one helper fills both toolbars from their
  // arrays.
  const auto fill = [this](QToolBar* bar, auto begin, auto end) {
    for (auto it = begin; it != end; ++it) {
      if ((*it)[0] == '-') {
        bar->addSeparator();
        continue;
      }
      QAction* a = commandForKey(QString::fromLatin1(*it));
      bar->addAction(a);
      if (QWidget* w = bar->widgetForAction(a)) {
        w->setObjectName(a->data().toString());
        w->setAccessibleName(a->toolTip());
      }
    }
  };

  // The second toolbar: the topic field in its room at the left edge, then
  // the search and navigation buttons.
  tbToolbar2_->clear();
  auto* room = new QWidget(tbToolbar2_);
  room->setObjectName(QStringLiteral("topicFieldRoom"));
  // A fixed width keeps the toolbar from stretching or shrinking the space of the topic field.
  room->setFixedWidth(twipsToPixels(kTopicFieldRoomTwips, d));
  txtTopicName_->setParent(room);
  // The field's height is the larger of its design height and its size hint.
  txtTopicName_->setGeometry(
      0, 0, twipsToPixels(kTopicFieldWidthTwips, d),
      std::max(twipsToPixels(kTopicFieldHeightTwips, d), txtTopicName_->sizeHint().height()));
  // The room takes the field's final height, so the toolbar row fits the field.
  room->setFixedHeight(txtTopicName_->height());
  // A widget that is given a new parent is hidden by Qt until it is shown again.
  txtTopicName_->show();
  tbToolbar2_->addWidget(room);
  fill(tbToolbar2_, std::begin(kToolbar2), std::end(kToolbar2));

  // The first toolbar: the commands.
  tbToolbar1_->clear();
  // This is only a minimum; larger buttons can make the toolbar taller.
  tbToolbar1_->setMinimumHeight(twipsToPixels(kToolbar1HeightTwips, d));
  fill(tbToolbar1_, std::begin(kToolbar1), std::end(kToolbar1));
}

void frmMain::doTB1Command(const QString& key) {
  // Going through the action keeps the enabling rules: a disabled command, or an unknown key, does
  // nothing.
  QAction* a = commandForKey(key);
  if (a && a->isEnabled()) a->trigger();
}

// ---- Clipboard editing --------------------------------------------------

void frmMain::doEditCommand(const QString& key) {
  // The key is lowercased, so any spelling of the three keys works.
  const QString k = key.toLower();
  QWidget* f = focusWidget();
  // In the topic field all three edit commands act on the field itself.
  if (f == txtTopicName_) {
    if (k == QLatin1String("editcopy"))
      txtTopicName_->copy();
    else if (k == QLatin1String("editcut"))
      txtTopicName_->cut();
    else if (k == QLatin1String("editpaste"))
      txtTopicName_->paste();
    return;
  }
  // The views are read-only: any of the three copies their selection (as
  // plain text and RTF).
  if (within(f, rtfViewWidget_)) {
    if (auto* rich = qobject_cast<QTextEdit*>(rtfViewWidget_)) rich->copy();
    return;
  }
  // The title view copies only while a title file is loaded.
  if (titleDisplay_ && !titleDisplay_->titleFile().empty() && within(f, mViewWidget_)) {
    if (auto* view = qobject_cast<QTextEdit*>(mViewWidget_)) view->copy();
  }
}

// ---- The Zoruvur ---------------------------------------------------------

void frmMain::memoAdd() {
  // With no library, nothing happens and no message is shown.
  if (!library_) return;
  // A negative index means no current dictionary, and nothing is stored.
  const int index = library_->getIndex("");
  if (index < 0) return;
  std::string text;
  // For a title, the text is the RTF of its current topic taken from the media view. For any other
  // type, it is the rich view's RTF.
  if (library_->getType(index) == kTypeTitle) {
    if (const clsMediaView* title = library_->getMediaView(index))
      text = title->getTopicRTFText(titleDisplay_->paneHandle());
  } else {
    text = richView_->rtf();
  }
  // The entry is stored under the library's current keyword together with the dictionary index.
  // The message tells whether memoAdd reported success.
  const bool stored = library_->memoAdd(library_->getKeyword(), text, index);
  messages().showTitled(
      "Zoruvur", stored ? "Slovo bylo zařazeno do Zoruvuru" : "Chyba při spolupráci s Zoruvurem",
      !stored);
}

// ---- Enabling the commands ----------------------------------------------

void frmMain::refreshToolbar() {
  // All three groups of rules run, in this order.
  refreshTbSelection();
  refreshTbDict();
  refreshTbPosition();
}

void frmMain::refreshTbSelection() {
  // Nothing happens before makeToolbar has filled the first toolbar, or after the window is
  // unloaded.
  if (unloaded_ || tbToolbar1_->actions().isEmpty()) return;
  bool cut = false, copy = false, paste = false;
  QWidget* f = focusWidget();
  // In the field, paste is always enabled, while cut and copy need selected text.
  if (f == txtTopicName_) {
    paste = true;
    cut = copy = txtTopicName_->hasSelectedText();
  }
  // The views are checked only when the field gave no copy. The current dictionary's type decides
  // which view counts. For example, with a user dictionary (type 2), focus in the rich view and a
  // selection there, copy becomes enabled while cut and paste stay off.
  if (!copy && library_ && library_->count() > 0) {
    const int type = library_->getType(library_->getIndex(""));
    if (type == kTypeTitle && within(f, mViewWidget_))
      copy = !titleDisplay_->selectedText().empty();
    else if (type == kTypeUserDict && within(f, rtfViewWidget_))
      if (auto* rich = qobject_cast<QTextEdit*>(rtfViewWidget_))
        copy = rich->textCursor().hasSelection();
  }
  commandForKey(QStringLiteral("editcut"))->setEnabled(cut);
  commandForKey(QStringLiteral("editcopy"))->setEnabled(copy);
  commandForKey(QStringLiteral("editpaste"))->setEnabled(paste);
}

void frmMain::refreshTbDict() {
  // The catalogue hint is shown even before the toolbar exists; the rest is skipped until then.
  showCatalogueHint();
  if (tbToolbar1_->actions().isEmpty()) return;
  // All five word commands follow the single enabled state of words_.
  const bool words = words_ && words_->enabled();
  for (const char* key : {"wordAdd", "wordEdit", "wordDelete", "wordCopy", "wordMove"})
    commandForKey(QString::fromLatin1(key))->setEnabled(words);
  // Undelete needs both the word commands and a delete that can be undone.
  commandForKey(QStringLiteral("wordUndelete"))->setEnabled(words && words_->canUndoDelete());
  // An empty legend path means the current dictionary has no legend.
  commandForKey(QStringLiteral("dicthelp"))->setEnabled(!legendPath().empty());
  // A negative index means there is no current dictionary, so there is nothing to describe.
  commandForKey(QStringLiteral("dictinfo"))->setEnabled(library_ && library_->getIndex("") >= 0);
  // An entry to put aside needs a dictionary.
  commandForKey(QStringLiteral("memoadd"))
      ->setEnabled(library_ && library_->count() > 0 && library_->getIndex("") >= 0);
}

}  // namespace oru::ui
