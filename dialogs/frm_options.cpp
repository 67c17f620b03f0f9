/*
 * Builds the program's settings dialog with three tabs (general, search, directories), fills it
 * from the stored settings, checks three numeric fields and writes every value back in one batch.
 * The constructor runs buildControls and then loadSettings; switching tabs swaps the heading texts
 * and help topic from kTabTexts. confirm validates, then calls storeSettings, which records in
 * directoriesChanged_ whether either directory differs from the loadedLocal_/loadedShare_ texts
 * captured by loadSettings. confirm then rescans the library and emits catalogueRescanned only
 * when that flag is set, so storeSettings must run first in the same call.
 */
#include "dialogs/frm_options.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "app/appdirs.h"
#include "app/settings.h"
#include "app/settings_catalog.h"
#include "dialogs/settings_writes.h"
#include "library/library.h"
#include "library/library_settings.h"

namespace oru::ui {
namespace s = oru::settings;

namespace {

// The indices follow the order of the addTab calls in buildControls and also index kTabTexts, so
// the two orders must stay the same.
enum Tab { kTabGlobal = 0, kTabSearch = 1, kTabPaths = 2 };

// The help topic and heading pair that tabChanged shows while a tab is current.
struct TabText {
  int helpTopic;
  const char* caption;
  const char* subCaption;
};

// One entry per Tab value, in Tab order; tabChanged reads it directly by tab index.
const TabText kTabTexts[] = {
    {frmOptions::kHelpGlobal, "Nastavení obecných parametrů",
     "V této záložce můžete určit, v jakém režimu se program Oru spustí, zda se při práci "
     "zapisují hesla do historie a zda budete získávat informace z internetu."},
    {frmOptions::kHelpSearch, "Nastavení parametrů pro prohledávání",
     "V této záložce můžete nastavit parametry pro vyhledávání slov ve slovnících."},
    {frmOptions::kHelpPaths, "Nastavení adresářů",
     "V této záložce můžete nastavit adresáře, ve kterých program hledá slovní zásoby."},
};

// The accessible name repeats the visible text, so assistive technology reads the same words.
QCheckBox* makeCheck(QWidget* parent, const char* objectName, const QString& text) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QString::fromLatin1(objectName));
  c->setAccessibleName(text);
  return c;
}

// A short numeric field with its label (the label names it for assistive
// technology too).
QLineEdit* makeNumberField(QWidget* parent, const char* objectName, QLabel* label) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  e->setAccessibleName(label->text());
  // Nine digits stay below 2^31, so the later toInt in storeSettings cannot overflow.
  e->setMaxLength(9);
  // Wide enough for five digits plus 16 pixels; longer input scrolls inside the field.
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
  e->setAlignment(Qt::AlignRight);
  label->setBuddy(e);
  return e;
}

QGroupBox* makeFrame(QWidget* parent, const char* objectName, const QString& caption) {
  auto* g = new QGroupBox(caption, parent);
  g->setObjectName(QString::fromLatin1(objectName));
  g->setAccessibleName(caption);
  return g;
}

// Only a fully checked box counts; a partially checked one reads as unticked.
bool ticked(const QCheckBox* c) { return c->checkState() == Qt::Checked; }

// Only the stored value 1 ticks the box; any other value, such as 0, 2 or -1, leaves it unticked.
void setTicked(QCheckBox* c, int32_t check) { c->setChecked(check == 1); }

// Shows the stored number as text, or the key's default number when none is stored.
QString numberText(const s::Key& key) {
  return QString::fromStdString(regReadNumber(key.section, key.name, key.defaultNumber));
}

int32_t checkOf(const s::Key& key) {
  return regReadCheck(key.section, key.name, key.defaultNumber);
}

}  // namespace

// The help topic starts at the general tab's; buildControls must run before loadSettings, which
// fills the widgets it creates.
frmOptions::frmOptions(clsLibrary* library, QWidget* parent)
    : DialogFrame(QString::number(kHelpGlobal), parent), library_(library) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Nastavení"));
  buildControls();
  loadSettings();
}

// A bound of -1 means no bound on that side. Text is trimmed and parsed in base 10: " 12 " with
// 10..100 passes, "5" fails the minimum, and "abc" or "1e3" fail to parse.
bool frmOptions::testNumber(const QString& text, int min, int max) {
  bool ok = false;
  const long long n = text.trimmed().toLongLong(&ok, 10);
  if (!ok) return false;
  if (min != -1 && n < min) return false;
  if (max != -1 && n > max) return false;
  return true;
}

int frmOptions::bool2chk(bool flag) { return flag ? 1 : 0; }

void frmOptions::buildControls() {
  // No side margins, so the heading spans the full width; the body layout adds its own 10-pixel
  // margins.
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 10);
  top->addWidget(makeHeading(QStringLiteral("Nastavení programu ORU"),
                             QStringLiteral("V tomto dialogu můžete nastavit chování programu "
                                            "ORU, pravidla při prohledávání, pracovní adresáře "
                                            "a další parametry.")));

  tabSetup_ = new QTabWidget(this);
  tabSetup_->setObjectName(QStringLiteral("tabSetup"));
  tabSetup_->setAccessibleName(QStringLiteral("Nastavení"));

  // ---- GLOBAL ----
  auto* global = new QWidget(tabSetup_);
  global->setObjectName(QStringLiteral("GLOBAL"));
  auto* frGlobal = makeFrame(global, "frGlobal", QStringLiteral("Obecné nastavení"));
  auto* g = new QGridLayout(frGlobal);
  // Column 0 is a 20-pixel indent; labels sit in column 1 and fields in column 2, and stretching
  // column 3 keeps the fields narrow.
  g->setColumnMinimumWidth(0, 20);
  g->setColumnStretch(3, 1);
  chkShowSplash_ = makeCheck(frGlobal, "chkShowSplash", QStringLiteral("Zobrazit úvodní okno"));
  chkHistoryEnabled_ =
      makeCheck(frGlobal, "chkHistoryEnabled", QStringLiteral("Ukládat hesla do historie"));
  auto* lblTopics = new QLabel(QStringLiteral("Počet hesel ukládaných v historii"), frGlobal);
  lblTopics->setObjectName(QStringLiteral("lblTopicsInHistory"));
  txtTopicsInHistory_ = makeNumberField(frGlobal, "txtTopicsInHistory", lblTopics);
  chkAutostart_ =
      makeCheck(frGlobal, "chkAutostart", QStringLiteral("Autom. spuštění při startu Windows"));
  chkRunOruInBackground_ =
      makeCheck(frGlobal, "chkRunOruInBackground", QStringLiteral("Spouštět ORU na pozadí"));
  chkInternetInfo_ =
      makeCheck(frGlobal, "chkInternetInfo", QStringLiteral("Číst novinky o ORUu z internetu"));
  lblInternetInterval_ = new QLabel(QStringLiteral("Po kolika dnech číst informace"), frGlobal);
  lblInternetInterval_->setObjectName(QStringLiteral("lblInternetInterval"));
  txtInternetInterval_ = makeNumberField(frGlobal, "txtInternetInterval", lblInternetInterval_);
  chkInternetPermission_ = makeCheck(frGlobal, "chkInternetPermission",
                                     QStringLiteral("Žádat o svolení před přenosem dat"));
  // Full-width boxes span four columns. A label and its field share one row, and row advances only
  // after the field. The permission box starts at column 1, so it appears indented under the
  // internet option.
  int row = 0;
  g->addWidget(chkShowSplash_, row++, 0, 1, 4);
  g->addWidget(chkHistoryEnabled_, row++, 0, 1, 4);
  g->addWidget(lblTopics, row, 1);
  g->addWidget(txtTopicsInHistory_, row++, 2);
  g->addWidget(chkAutostart_, row++, 0, 1, 4);
  g->addWidget(chkRunOruInBackground_, row++, 0, 1, 4);
  g->addWidget(chkInternetInfo_, row++, 0, 1, 4);
  g->addWidget(lblInternetInterval_, row, 1);
  g->addWidget(txtInternetInterval_, row++, 2);
  g->addWidget(chkInternetPermission_, row++, 1, 1, 3);
  auto* globalLayout = new QVBoxLayout(global);
  globalLayout->addWidget(frGlobal);
  globalLayout->addStretch(1);

  // ---- SEARCH ----
  auto* search = new QWidget(tabSetup_);
  search->setObjectName(QStringLiteral("SEARCH"));
  auto* frTranslation = makeFrame(search, "frTranslationInText", QStringLiteral("Překlad v textu"));
  auto* t = new QVBoxLayout(frTranslation);
  chkIgnoreSpaces_ =
      makeCheck(frTranslation, "chkIgnoreSpaces", QStringLiteral("Ignorovat počáteční mezery"));
  chkLeaveChars_ =
      makeCheck(frTranslation, "chkLeaveChars", QStringLiteral("Ponechat pouze písmena"));
  chkGlobalSearch_ = makeCheck(frTranslation, "chkGlobalSearch",
                               QStringLiteral("Hledat globálně, zobrazit max. shodu"));
  t->addWidget(chkIgnoreSpaces_);
  t->addWidget(chkLeaveChars_);
  t->addWidget(chkGlobalSearch_);
  auto* frGlobalSearch = makeFrame(search, "frGlobalSearch", QStringLiteral("Globální hledání"));
  auto* gs = new QVBoxLayout(frGlobalSearch);
  chkStopIfMatch_ = makeCheck(frGlobalSearch, "chkStopIfMatch",
                              QStringLiteral("Zastavit prohledávání při 1. shodě"));
  gs->addWidget(chkStopIfMatch_);
  auto* frFulltext = makeFrame(search, "frFulltextSearch", QStringLiteral("Fulltextové hledání"));
  auto* f = new QGridLayout(frFulltext);
  f->setColumnStretch(2, 1);
  chkDefaultAND_ =
      makeCheck(frFulltext, "chkDefaultAND", QStringLiteral("Implicitně nastaven operátor AND"));
  auto* lblNear = new QLabel(QStringLiteral("Max. vzdálenost slov pro NEAR"), frFulltext);
  lblNear->setObjectName(QStringLiteral("lblNearDistance"));
  txtNearDistance_ = makeNumberField(frFulltext, "txtNearDistance", lblNear);
  f->addWidget(chkDefaultAND_, 0, 0, 1, 3);
  f->addWidget(lblNear, 1, 0);
  f->addWidget(txtNearDistance_, 1, 1);
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->addWidget(frTranslation);
  searchLayout->addWidget(frGlobalSearch);
  searchLayout->addWidget(frFulltext);
  searchLayout->addStretch(1);

  // ---- PATHS ----
  auto* paths = new QWidget(tabSetup_);
  paths->setObjectName(QStringLiteral("PATHS"));
  auto* frDirectories = makeFrame(paths, "frDirectories", QStringLiteral("Adresáře"));
  auto* d = new QGridLayout(frDirectories);
  d->setColumnStretch(0, 1);
  // Puts the label on row and the field with its browse button on row + 1, then returns the field
  // so the caller can keep it.
  auto addDirectory = [&](int row, const char* labelName, const QString& labelText,
                          const char* fieldName, const char* buttonName) {
    auto* label = new QLabel(labelText, frDirectories);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* field = new QLineEdit(frDirectories);
    field->setObjectName(QString::fromLatin1(fieldName));
    field->setAccessibleName(labelText);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    label->setBuddy(field);
    auto* button = makeButton(frDirectories, buttonName, QStringLiteral("Procházet"));
    button->setAccessibleName(QStringLiteral("Procházet: ") + labelText);
    // field and labelText are captured by value because the click runs long after buildControls
    // has returned.
    connect(button, &QPushButton::clicked, this,
            [this, field, labelText] { browse(field, labelText); });
    d->addWidget(label, row, 0, 1, 2);
    d->addWidget(field, row + 1, 0);
    d->addWidget(button, row + 1, 1);
    return field;
  };
  txtLocalPath_ = addDirectory(0, "lblLocalPath", QStringLiteral("Adresář na klientském počítači"),
                               "txtLocalPath", "cmdLocalPath");
  // Row 2 is an empty 8-pixel gap, which is why the second directory starts at row 3.
  d->setRowMinimumHeight(2, 8);
  txtSharePath_ = addDirectory(3, "lblSharePath", QStringLiteral("Sdílený adresář na serveru"),
                               "txtSharePath", "cmdSharePath");
  auto* pathsLayout = new QVBoxLayout(paths);
  pathsLayout->addWidget(frDirectories);
  pathsLayout->addStretch(1);

  tabSetup_->addTab(global, QStringLiteral("Obecné"));
  tabSetup_->addTab(search, QStringLiteral("Prohledávání"));
  tabSetup_->addTab(paths, QStringLiteral("Adresáře"));
  // Connected after the tabs are added, so adding the first tab does not call tabChanged;
  // loadSettings sets the first heading itself.
  connect(tabSetup_, &QTabWidget::currentChanged, this, &frmOptions::tabChanged);
  // Keeps the interval field, its label and the permission box enabled only while the internet
  // option is ticked.
  connect(chkInternetInfo_, &QCheckBox::toggled, this, &frmOptions::internetInfoChanged);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 4, 10, 0);
  body->addWidget(tabSetup_, 1);
  body->addLayout(makeButtonRow(QStringLiteral("OK")));
  top->addLayout(body, 1);
  setMinimumWidth(fontMetrics().averageCharWidth() * 75);
}

void frmOptions::loadSettings() {
  // setCurrentIndex emits nothing when the index is already 0, so tabChanged is called directly to
  // set the heading and help topic.
  tabSetup_->setCurrentIndex(kTabGlobal);
  tabChanged(kTabGlobal);

  setTicked(chkAutostart_, checkOf(s::kAutostart));
  setTicked(chkRunOruInBackground_, checkOf(s::kRunOruInBackground));
  setTicked(chkShowSplash_, checkOf(s::kShowSplash));
  setTicked(chkHistoryEnabled_, checkOf(s::kHistoryEnabled));
  txtTopicsInHistory_->setText(numberText(s::kTopicInHistory));
  setTicked(chkInternetInfo_, checkOf(s::kInternetInfo));
  txtInternetInterval_->setText(numberText(s::kInternetInterval));
  setTicked(chkInternetPermission_, checkOf(s::kInternetPermission));
  setTicked(chkIgnoreSpaces_, checkOf(s::kIgnoreSpaces));
  setTicked(chkLeaveChars_, checkOf(s::kLeaveChars));
  setTicked(chkGlobalSearch_, checkOf(s::kGlobalSearch));
  setTicked(chkStopIfMatch_, checkOf(s::kStopIfMatch));
  setTicked(chkDefaultAND_, checkOf(s::kDefaultAND));
  txtNearDistance_->setText(numberText(s::kNearDistance));
  // setChecked emits toggled only on a change. When the stored value leaves the box unticked, no
  // signal fires, and this call disables the dependent controls.
  internetInfoChanged();

  // The directories as the library reads them: the local one defaults to
  // the books directory, so confirming the dialog on a fresh installation
  // stores that directory and not an empty text.
  loadedLocal_ = QString::fromStdString(s::localDirectory());
  loadedShare_ = QString::fromStdString(s::shareDirectory());
  txtLocalPath_->setText(loadedLocal_);
  txtSharePath_->setText(loadedShare_);
}

void frmOptions::tabChanged(int index) {
  // Ignores -1, which QTabWidget reports when it has no current tab, and any index past the last
  // entry of kTabTexts.
  if (index < 0 || index > kTabPaths) return;
  const TabText& t = kTabTexts[index];
  setHelpId(QString::number(t.helpTopic));
  setHeadingTexts(QString::fromUtf8(t.caption), QString::fromUtf8(t.subCaption));
}

void frmOptions::internetInfoChanged() {
  const bool on = chkInternetInfo_->isChecked();
  lblInternetInterval_->setEnabled(on);
  txtInternetInterval_->setEnabled(on);
  chkInternetPermission_->setEnabled(on);
}

// Starts from the field's trimmed text. A set chooseDirectory_ replaces the file dialog; an empty
// result means the choice was dropped, and the field keeps its text.
void frmOptions::browse(QLineEdit* field, const QString& caption) {
  const QString start = field->text().trimmed();
  QString chosen;
  if (chooseDirectory_)
    chosen = chooseDirectory_(caption, start);
  else
    chosen = QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly);
  if (!chosen.isEmpty()) field->setText(chosen);
}

// Switches to the tab that holds the field so the focus and selection are visible; the message
// shows the range, e.g. "10..100".
void frmOptions::refuse(int tab, QLineEdit* field, int min, int max) {
  tabSetup_->setCurrentIndex(tab);
  showError(QStringLiteral("Špatně zadaná hodnota. Povolený interval %1..%2").arg(min).arg(max));
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

// The fields are checked in tab order and the first failure stops the check, so nothing is stored
// until all three pass.
bool frmOptions::confirm() {
  // A disabled interval field is checked too: its value is stored all the
  // same.
  if (!testNumber(txtTopicsInHistory_->text(), 10, 100)) {
    refuse(kTabGlobal, txtTopicsInHistory_, 10, 100);
    return false;
  }
  if (!testNumber(txtInternetInterval_->text(), 1, 365)) {
    refuse(kTabGlobal, txtInternetInterval_, 1, 365);
    return false;
  }
  if (!testNumber(txtNearDistance_->text(), 1, 50)) {
    refuse(kTabSearch, txtNearDistance_, 1, 50);
    return false;
  }
  if (!storeSettings()) return false;

  // Rescans only after a successful store and only with a library; directoriesChanged_ was just
  // set by storeSettings.
  if (directoriesChanged_ && library_) {
    library_->Rescan(1);
    emit catalogueRescanned();
  }
  return true;
}

bool frmOptions::storeSettings() {
  // The autostart entry first: when it cannot be written, the flag that
  // mirrors it is not changed either.
  const bool autostart = ticked(chkAutostart_);
  // Returning here leaves every other setting unwritten, including the autostart flag.
  if (!regSetAutostart(autostart, appPath())) {
    showError(QStringLiteral("Automatické spuštění se nepodařilo nastavit: ") +
              QString::fromStdString(autostartPath()));
    return false;
  }

  // An empty local directory means the default one.
  QString local = txtLocalPath_->text();
  // Whitespace-only text also counts as empty and is stored as the books directory; the share
  // directory is stored exactly as typed, even when empty.
  if (local.trimmed().isEmpty()) local = QString::fromStdString(booksDir());
  const QString share = txtSharePath_->text();

  // Every value is queued in w and handed to reportWrites at the end. The numeric texts have
  // passed testNumber, so toInt reads the same values that were validated.
  SettingsWrites w;
  w.check(s::kOptions, s::kAutostart.name, autostart);
  w.check(s::kOptions, s::kRunOruInBackground.name, ticked(chkRunOruInBackground_));
  w.check(s::kOptions, s::kShowSplash.name, ticked(chkShowSplash_));
  w.check(s::kOptions, s::kHistoryEnabled.name, ticked(chkHistoryEnabled_));
  w.number(s::kOptions, s::kTopicInHistory.name, txtTopicsInHistory_->text().trimmed().toInt());
  w.check(s::kOptions, s::kInternetInfo.name, ticked(chkInternetInfo_));
  w.number(s::kOptions, s::kInternetInterval.name, txtInternetInterval_->text().trimmed().toInt());
  w.check(s::kOptions, s::kInternetPermission.name, ticked(chkInternetPermission_));
  w.check(s::kSearch, s::kIgnoreSpaces.name, ticked(chkIgnoreSpaces_));
  w.check(s::kSearch, s::kLeaveChars.name, ticked(chkLeaveChars_));
  w.check(s::kSearch, s::kGlobalSearch.name, ticked(chkGlobalSearch_));
  w.check(s::kSearch, s::kStopIfMatch.name, ticked(chkStopIfMatch_));
  w.check(s::kSearch, s::kDefaultAND.name, ticked(chkDefaultAND_));
  w.number(s::kSearch, s::kNearDistance.name, txtNearDistance_->text().trimmed().toInt());
  w.text(s::kDirectories, s::kLocalDir.name, local.toStdString());
  w.text(s::kDirectories, s::kShareDir.name, share.toStdString());
  if (!reportWrites(w)) return false;

  // Compares the untrimmed texts. On a fresh installation the loaded local text is the books
  // directory, so leaving the field alone, or clearing it (which becomes the books directory),
  // causes no rescan; adding a trailing space does.
  directoriesChanged_ = local != loadedLocal_ || share != loadedShare_;
  return true;
}

}  // namespace oru::ui
