/*
 * Builds the panel shown while no dictionary is installed: a heading, numbered install steps, the
 * books folder and two buttons. It forwards the buttons as the manageDictionaries and
 * helpRequested signals and leaves it to the window to react. The window can set the books folder
 * text and the icon of the manager button after construction.
 */
#include "mainwindow/first_start_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace oru::ui {

FirstStartPanel::FirstStartPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnlFirstStart"));
  setAccessibleName(QStringLiteral("Začínáme"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);  // covers the empty lists and views beneath
  setBackgroundRole(QPalette::Base);

  auto* heading = new QLabel(QStringLiteral("Vítejte v programu Oru"), this);
  heading->setObjectName(QStringLiteral("lblFirstStartHeading"));
  QFont big = heading->font();
  // Half as large again as the inherited font, bold and centred.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  heading->setFont(big);
  heading->setAlignment(Qt::AlignCenter);

  auto* steps = new QLabel(this);
  steps->setObjectName(QStringLiteral("lblFirstStartSteps"));
  steps->setWordWrap(true);
  // The steps can be selected and copied but contain no working links.
  steps->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A fixed width keeps the lines readable and gives the wrapped text a
  // height of its own.
  steps->setFixedWidth(steps->fontMetrics().averageCharWidth() * 64);
  steps->setText(QStringLiteral(
      "<p><b>Žádný slovník není nainstalován.</b></p>"
      "<p>Než začnete hledat, nainstalujte si slovník:</p>"
      "<ol>"
      "<li>Klepněte na tlačítko <b>Správa slovníků</b> níže.</li>"
      "<li>V okně Správa slovníků zvolte <b>Instalovat</b> a vyberte soubory slovníků "
      "(<i>.m14</i>, <i>.mdb</i>, slovníky dictd a StarDict) nebo složku, ve které "
      "jsou.</li>"
      "<li>Vlastní slovník si můžete založit tlačítkem <b>Nový</b>.</li>"
      "</ol>"));

  lblText_ = new QLabel(this);
  lblText_->setObjectName(QStringLiteral("lblNoDictionaries"));
  lblText_->setAccessibleName(QStringLiteral("Složka slovníků"));
  // Plain text, so a folder path is shown literally and never read as markup.
  lblText_->setTextFormat(Qt::PlainText);
  lblText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblText_->setMinimumWidth(steps->width());  // aligned with the steps; a long path widens it
  // With an empty path the label shows only its first line until the window sets the folder.
  setBooksFolder(QString());

  cmdDicts_ = new QPushButton(QStringLiteral("Správa slovníků"), this);
  cmdDicts_->setObjectName(QStringLiteral("cmdFirstStartDicts"));
  cmdDicts_->setAccessibleName(QStringLiteral("Správa slovníků"));
  // As the default button, the dictionary manager also answers Enter.
  cmdDicts_->setDefault(true);
  cmdHelp_ = new QPushButton(QStringLiteral("Nápověda"), this);
  cmdHelp_->setObjectName(QStringLiteral("cmdFirstStartHelp"));
  cmdHelp_->setAccessibleName(QStringLiteral("Nápověda"));
  // The buttons only re-emit as the panel's signals; the panel opens nothing itself.
  connect(cmdDicts_, &QPushButton::clicked, this, &FirstStartPanel::manageDictionaries);
  connect(cmdHelp_, &QPushButton::clicked, this, &FirstStartPanel::helpRequested);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdDicts_);
  buttons->addWidget(cmdHelp_);
  buttons->addStretch(1);

  auto* column = new QVBoxLayout;
  column->addWidget(heading);
  column->addSpacing(12);
  // Each label sits between two equal stretches, so it stays centred at its own width rather than
  // filling the panel.
  for (QLabel* label : {steps, lblText_}) {
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(label);
    centred->addStretch(1);
    column->addLayout(centred);
  }
  column->addSpacing(12);
  column->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  // Stretches of 1 above and 2 below split the free height one third to two thirds, which puts the
  // column above the middle.
  layout->addStretch(1);
  layout->addLayout(column);
  layout->addStretch(2);
}

void FirstStartPanel::setManagerIcon(const QIcon& icon) { cmdDicts_->setIcon(icon); }

void FirstStartPanel::setBooksFolder(const QString& path) {
  // The newline puts the path on its own line under the fixed sentence.
  lblText_->setText(QStringLiteral("Slovníky se ukládají do složky\n") + path);
}

}  // namespace oru::ui
