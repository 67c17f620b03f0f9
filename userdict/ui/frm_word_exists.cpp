/*
 * A modal question asked when a copied or moved entry's keyword already exists in the target
 * dictionary. Each of the three answer buttons stores its Result in result_ and accepts, and
 * Escape or closing goes through reject, which stores kNone. The "for all the rest" check box is
 * shown only when remaining is above zero, and forAllTheRest reports it as set only when it is
 * both shown and checked. The caller reads result() and forAllTheRest() after the dialog has
 * closed.
 */
#include "userdict/ui/frm_word_exists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "userdict/ui/dialog_layout.h"

namespace oru::ui {

frmWordExists::frmWordExists(const std::string& keyword, const std::string& targetName,
                             int remaining, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmWordExists"));
  setWindowTitle(tr("Heslo již existuje"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(makeDialogHeading(
      this, tr("Toto heslo ve slovníku již existuje."),
      tr("V tomto okamžiku se musíte rozhodnout, zda heslo přepsat, přidat na konec již "
         "existujícího hesla nebo toto heslo přeskočit.")));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 8);
  // The label is rich text, so the keyword and the dictionary title are HTML-escaped; a keyword
  // containing "<" or "&" is shown literally and does not break the markup.
  auto* lblWord = new QLabel(tr("Heslo: <b>%1</b><br>Cílový slovník: %2")
                                 .arg(QString::fromStdString(keyword).toHtmlEscaped(),
                                      QString::fromStdString(targetName).toHtmlEscaped()),
                             this);
  lblWord->setObjectName(QStringLiteral("lblWord"));
  lblWord->setTextFormat(Qt::RichText);
  lblWord->setWordWrap(true);
  body->addWidget(lblWord);
  chkAll_ = new QCheckBox(
      tr("Stejně naložit i se všemi dalšími existujícími hesly (%1)").arg(remaining), this);
  chkAll_->setObjectName(QStringLiteral("chkAll"));
  chkAll_->setAccessibleName(tr("Stejně naložit i se všemi dalšími existujícími hesly"));
  // With remaining at 0 the box is hidden, and forAllTheRest then reports false even if the box
  // were checked.
  chkAll_->setVisible(remaining > 0);
  body->addWidget(chkAll_);
  layout->addLayout(body, 1);

  // Each answer has its key (Alt and the underlined letter).
  QPushButton* over = makeButton(this, tr("&Přepsat"), QStringLiteral("cmdOver"));
  QPushButton* add = makeButton(this, tr("Při&dat"), QStringLiteral("cmdAdd"));
  QPushButton* ignore = makeButton(this, tr("&Ignorovat"), QStringLiteral("cmdIgnore"));
  over->setAccessibleName(tr("Přepsat"));
  add->setAccessibleName(tr("Přidat"));
  ignore->setAccessibleName(tr("Ignorovat"));
  QPushButton* help = makeButton(this, tr("Nápověda"), QStringLiteral("Command1"));
  over->setToolTip(tr("Text hesla v cílovém slovníku nahradit tímto"));
  add->setToolTip(tr("Tento text přidat na konec hesla v cílovém slovníku"));
  ignore->setToolTip(tr("Heslo přeskočit; při přenosu zůstane v tomto slovníku"));
  // "Ignorovat" is the default, so Enter leaves the target's entry untouched.
  ignore->setDefault(true);
  // The other answers and help do not take Enter even when they have focus.
  for (QPushButton* b : {over, add, help}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(over);
  buttons->addWidget(add);
  buttons->addWidget(ignore);
  layout->addLayout(buttons);

  connect(over, &QPushButton::clicked, this, [this] { answer(kOverwrite); });
  connect(add, &QPushButton::clicked, this, [this] { answer(kAppend); });
  connect(ignore, &QPushButton::clicked, this, [this] { answer(kSkip); });
  connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(helpPage()); });
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
  setMinimumWidth(460);
}

// isHidden is true only after an explicit hide, not merely because the closed dialog is no longer
// visible. The check box can therefore still be read after exec returns.
bool frmWordExists::forAllTheRest() const { return !chkAll_->isHidden() && chkAll_->isChecked(); }

void frmWordExists::answer(Result r) {
  // The result is stored before accept, so it is already set when exec returns.
  result_ = r;
  accept();
}

void frmWordExists::reject() {
  // Escape or the close button stores kNone, which the caller treats as cancelling the whole
  // operation.
  result_ = kNone;
  QDialog::reject();
}

}  // namespace oru::ui
