/*
 * Builds and runs the dialog that collects a user dictionary's local titles, language pair,
 * publishing details and English titles into one DictionaryInfo, and shows the file name it will
 * use. The caller configures it with setEditMode, setValues, setFileName, setNameTaken and
 * setStore before running it. In new mode each change of the short title re-derives fileName_
 * through refreshDBFilename; in edit mode fileName_ is only what setFileName stored. OK runs
 * confirm, which copies every field into info_, checks the derived name in new mode, calls the
 * store function and only then accepts.
 */
#include "userdict/ui/frm_new_dict.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "lang/languages.h"
#include "userdict/format.h"
#include "userdict/ui/dialog_host.h"
#include "userdict/ui/dialog_layout.h"
#include "userdict/ui/frm_english.h"

namespace oru::ui {

// Lays out the heading, a grid of labelled fields in rows 0 to 8, and the button row. The last
// argument of each addLabelledField call is the limit its label names, e.g. 64 for the long title
// and 4 for the year.
frmNewDict::frmNewDict(const clsLanguages& languages, QWidget* parent, DialogHost* host)
    : QDialog(parent), languages_(languages), host_(host) {
  setObjectName(QStringLiteral("frmNewDict"));
  setWindowTitle(tr("Nový slovník"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(makeDialogHeading(
      this, tr("Vytvoření nového uživatelského slovníku"),
      tr("K tomu, abyste mohli vytvořit nový uživatelský slovník, musíte doplnit několik "
         "informací. Název slovníku nesmí existovat. Ostatní informace jsou nepovinné.")));

  auto* fields = new QWidget(this);
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setColumnStretch(1, 1);
  txtDictNameLong_ = addLabelledField(grid, 0, tr("Název slovníku (max 64 znaků):"),
                                      QStringLiteral("txtDictNameLong"), 64);
  txtDictNameMedium_ = addLabelledField(grid, 1, tr("Střední délka (max 40 znaků):"),
                                        QStringLiteral("txtDictNameMedium"), 40);
  txtDictNameShort_ = addLabelledField(grid, 2, tr("Krátký název (max 20 znaků):"),
                                       QStringLiteral("txtDictNameShort"), 20);

  auto* languageLabel = new QLabel(tr("Jazykový směr slovníku:"), fields);
  cbLangSrc_ = new QComboBox(fields);
  cbLangSrc_->setObjectName(QStringLiteral("cbLangSrc"));
  cbLangSrc_->setAccessibleName(tr("Zdrojový jazyk"));
  cbLangDest_ = new QComboBox(fields);
  cbLangDest_->setObjectName(QStringLiteral("cbLangDest"));
  cbLangDest_->setAccessibleName(tr("Cílový jazyk"));
  languageLabel->setBuddy(cbLangSrc_);
  // Both lists get one item per table entry in the same order, each carrying the international
  // name as item data; selectLanguage searches that data and confirm stores it, while the shown
  // texts differ between source and target forms.
  for (int i = 0; i < languages_.Counter(); ++i) {
    const QString international = QString::fromStdString(languages_.NameInternational(i));
    cbLangSrc_->addItem(QString::fromStdString(languages_.NameSrc(i)), international);
    cbLangDest_->addItem(QString::fromStdString(languages_.NameDest(i)), international);
  }
  auto* direction = new QHBoxLayout;
  direction->addWidget(cbLangSrc_, 1);
  direction->addWidget(new QLabel(QStringLiteral("/"), fields));
  direction->addWidget(cbLangDest_, 1);
  grid->addWidget(languageLabel, 3, 0);
  grid->addLayout(direction, 3, 1);

  txtCopyright_ = addLabelledField(grid, 4, tr("Copyright (max. 50 znaků):"),
                                   QStringLiteral("txtCopyright"), 50);
  txtCompany_ = addLabelledField(grid, 5, tr("Společnost (max. 30 znaků):"),
                                 QStringLiteral("txtCompany"), 30);
  txtVersion_ =
      addLabelledField(grid, 6, tr("Verze slovníku (např. 1.0):"), QStringLiteral("txtVersion"), 5);
  txtPublished_ = addLabelledField(grid, 7, tr("Rok vydání:"), QStringLiteral("txtPublished"), 4);
  // Short fields stay short.
  for (QLineEdit* f : {txtVersion_, txtPublished_})
    f->setMaximumWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  auto* fileLabel = new QLabel(tr("Jméno souboru:"), fields);
  lblDBFilename_ = new QLabel(fields);
  lblDBFilename_->setObjectName(QStringLiteral("lblDBFilename"));
  lblDBFilename_->setAccessibleName(tr("Jméno souboru"));
  // Selectable so the user can copy the shown file name.
  lblDBFilename_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = lblDBFilename_->font();
  bold.setBold(true);
  lblDBFilename_->setFont(bold);
  grid->addWidget(fileLabel, 8, 0);
  grid->addWidget(lblDBFilename_, 8, 1);
  layout->addWidget(fields);
  layout->addStretch(1);

  QPushButton* english = makeButton(this, tr("English"), QStringLiteral("cmdEnglish"));
  QPushButton* ok = makeButton(this, tr("OK"), QStringLiteral("cmdOK"));
  QPushButton* cancel = makeButton(this, tr("Storno"), QStringLiteral("cmdCancel"));
  QPushButton* help = makeButton(this, tr("Nápověda"), QStringLiteral("cmdHelp"));
  // OK is the default button, and English and Help cannot become default when focused, so Enter
  // from the fields or from those two buttons runs confirm.
  ok->setDefault(true);
  for (QPushButton* b : {english, help}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addWidget(help);
  buttons->addWidget(english);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(560);

  setTabOrder(txtDictNameLong_, txtDictNameMedium_);
  setTabOrder(txtDictNameMedium_, txtDictNameShort_);
  setTabOrder(txtDictNameShort_, cbLangSrc_);
  setTabOrder(cbLangSrc_, cbLangDest_);
  setTabOrder(cbLangDest_, txtCopyright_);
  setTabOrder(txtCopyright_, txtCompany_);
  setTabOrder(txtCompany_, txtVersion_);
  setTabOrder(txtVersion_, txtPublished_);
  setTabOrder(txtPublished_, ok);

  // Only the short title feeds the derived name, so only its changes need a refresh; in edit mode
  // refreshDBFilename ignores the text.
  connect(txtDictNameShort_, &QLineEdit::textChanged, this, &frmNewDict::refreshDBFilename);
  connect(english, &QPushButton::clicked, this, &frmNewDict::editEnglishTitles);
  connect(ok, &QPushButton::clicked, this, &frmNewDict::confirm);
  connect(cancel, &QPushButton::clicked, this, &frmNewDict::reject);
  connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(helpPage()); });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
  // Fills the label before any text is typed, since textChanged has not fired yet.
  refreshDBFilename();
}

// Refreshes at once: switching to edit mode shows fileName_ as set, and switching back re-derives
// fileName_ from the short title, overwriting it.
void frmNewDict::setEditMode(bool edit) {
  editMode_ = edit;
  refreshDBFilename();
}

// Replaces info_ as a whole, including the English titles, so those passed here are what
// frmEnglish starts with. The final refresh makes the label match once every field is set.
void frmNewDict::setValues(const DictionaryInfo& info) {
  info_ = info;
  txtDictNameLong_->setText(QString::fromStdString(info.longNameLocal));
  txtDictNameMedium_->setText(QString::fromStdString(info.mediumNameLocal));
  txtDictNameShort_->setText(QString::fromStdString(info.shortNameLocal));
  txtCopyright_->setText(QString::fromStdString(info.copyright));
  txtCompany_->setText(QString::fromStdString(info.company));
  txtVersion_->setText(QString::fromStdString(info.version));
  txtPublished_->setText(QString::fromStdString(info.published));
  selectLanguage(cbLangSrc_, info.langSrc);
  selectLanguage(cbLangDest_, info.langDest);
  refreshDBFilename();
}

// Selects the item whose data equals the international name. A known name is replaced by the
// table's own spelling at the index InternationalName2Index returns, since that spelling is the
// item data; a negative index means unknown, and the name is then searched as given.
void frmNewDict::selectLanguage(QComboBox* list, const std::string& international) {
  if (international.empty()) {
    // An empty name selects the first item instead of leaving the previous choice.
    list->setCurrentIndex(0);
    return;
  }
  const int known = languages_.InternationalName2Index(international);
  const QString name =
      QString::fromStdString(known >= 0 ? languages_.NameInternational(known) : international);
  int item = list->findData(name);
  if (item < 0) {
    // A language of an existing dictionary that the table does not know
    // stays what it is, rather than becoming the first of the list.
    list->addItem(QString::fromStdString(international), QString::fromStdString(international));
    // The appended item is the last one; its text and data are both the raw name, so confirm hands
    // it back unchanged.
    item = list->count() - 1;
  }
  list->setCurrentIndex(item);
}

// In new mode refreshDBFilename immediately replaces the stored name with the one derived from the
// short title, so the name set here lasts only in edit mode.
void frmNewDict::setFileName(const std::string& fileName) {
  fileName_ = fileName;
  refreshDBFilename();
}

// While no function is set, confirm skips the existence check.
void frmNewDict::setNameTaken(std::function<bool(const std::string&)> taken) {
  nameTaken_ = std::move(taken);
}

void frmNewDict::setStore(std::function<bool(frmNewDict&)> store) { store_ = std::move(store); }

// Edit mode shows fileName_ exactly as set, with no suffix added. New mode recomputes fileName_ on
// each call and shows it followed by ".mdb", so fileName_ and the label change together while the
// short title is typed.
void frmNewDict::refreshDBFilename() {
  if (editMode_) {
    lblDBFilename_->setText(QString::fromStdString(fileName_));
    return;
  }
  fileName_ = deriveBaseFileName(txtDictNameShort_->text().toStdString());
  lblDBFilename_->setText(QString::fromStdString(fileName_) + QStringLiteral(".mdb"));
}

// Searches all descendants by object name, e.g. "txtCompany"; the result is null for an unknown
// name or for a widget that is not a line edit.
QLineEdit* frmNewDict::field(const QString& objectName) const {
  return findChild<QLineEdit*>(objectName);
}

// Runs frmEnglish seeded from info_'s English titles and forwards its help requests through this
// dialog's own signal. Only OK in frmEnglish copies the three titles back into info_; the local
// fields are not touched.
void frmNewDict::editEnglishTitles() {
  frmEnglish english(this);
  english.setTitles(info_.longNameEnglish, info_.mediumNameEnglish, info_.shortNameEnglish);
  connect(&english, &frmEnglish::helpRequested, this, &frmNewDict::helpRequested);
  // dialogOK is read right after run, so run must return only once frmEnglish has closed.
  hostOr(host_).run(english);
  if (!english.dialogOK()) return;
  info_.longNameEnglish = english.dictNameLongEnglish();
  info_.mediumNameEnglish = english.dictNameMediumEnglish();
  info_.shortNameEnglish = english.dictNameShortEnglish();
}

// Copies every field into info_ before any check, so values() holds the typed text even when OK is
// refused. The languages come from item data, the international names, not the shown texts.
void frmNewDict::confirm() {
  info_.longNameLocal = txtDictNameLong_->text().toStdString();
  info_.mediumNameLocal = txtDictNameMedium_->text().toStdString();
  info_.shortNameLocal = txtDictNameShort_->text().toStdString();
  info_.copyright = txtCopyright_->text().toStdString();
  info_.company = txtCompany_->text().toStdString();
  info_.version = txtVersion_->text().toStdString();
  info_.published = txtPublished_->text().toStdString();
  info_.langSrc = cbLangSrc_->currentData().toString().toStdString();
  info_.langDest = cbLangDest_->currentData().toString().toStdString();
  // Edit mode skips both file-name checks, because its fileName_ is the one the caller set rather
  // than one derived here.
  if (!editMode_) {
    DialogHost& host = hostOr(host_);
    // The file name comes from the short title: say what is wrong with it
    // before anything is created.
    if (fileName_.empty()) {
      host.error(this, tr("Z krátkého názvu nelze odvodit jméno souboru. Krátký název musí "
                          "obsahovat alespoň jedno písmeno nebo číslici."));
      txtDictNameShort_->setFocus();
      return;
    }
    // The check receives the base name without ".mdb"; the message adds the suffix.
    if (nameTaken_ && nameTaken_(fileName_)) {
      host.error(this, tr("Slovník se jménem souboru %1 již existuje. Název slovníku nesmí "
                          "existovat; změňte prosím krátký název.")
                           .arg(QString::fromStdString(fileName_) + QStringLiteral(".mdb")));
      txtDictNameShort_->setFocus();
      txtDictNameShort_->selectAll();
      return;
    }
  }
  // An unset store goes straight on to accept.
  if (store_ && !store_(*this)) return;
  dialogOK_ = true;
  accept();
}

// Cancel, Escape and the window's close button all end here, so dialogOK_ is false after every
// close except OK.
void frmNewDict::reject() {
  dialogOK_ = false;
  QDialog::reject();
}

}  // namespace oru::ui
