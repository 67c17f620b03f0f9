/*
 * Builds a modal-style dialog as a single column of labels: product name, version with build,
 * description, the Qt version at run time and a rights notice, with one OK button below. Object
 * names are set on each child so the labels and the button can be found by name.
 */
#include "mainwindow/about_box.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "mainwindow/product.h"

namespace oru::ui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Informace o programu"));
  setAccessibleName(QStringLiteral("Informace o programu"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->setContentsMargins(24, 20, 24, 16);

  auto* title = new QLabel(productName(), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  QFont big = title->font();
  // Twice the inherited point size, bold, so the name stands out over the rest of the box.
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);

  // productWithBuild fills the placeholder after the word for version.
  auto* version = new QLabel(QStringLiteral("Verze %1").arg(productWithBuild()), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  layout->addWidget(version);

  auto* description =
      new QLabel(QStringLiteral("Slovníkový program: hledání slov v nainstalovaných slovnících, "
                                "globální a fulltextové hledání, uživatelské slovníky a Zoruvur."),
                 this);
  description->setObjectName(QStringLiteral("lblDescription"));
  description->setWordWrap(true);
  layout->addWidget(description);

  auto* parts =
      new QLabel(QStringLiteral("Postaveno na Qt %1, SQLite a ICU.").arg(qVersion()), this);
  parts->setObjectName(QStringLiteral("lblParts"));
  layout->addWidget(parts);

  auto* warning = new QLabel(QStringLiteral("Všechna práva vyhrazena."), this);
  warning->setObjectName(QStringLiteral("lblWarning"));
  layout->addWidget(warning);

  auto* buttons = new QDialogButtonBox(this);
  // An AcceptRole button makes the box emit accepted, and the connection below turns that into
  // QDialog::accept.
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("cmdOK"));
  // As the default button it also answers Enter.
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

}  // namespace oru::ui
