/*
 * Builds a progress dialog that long work drives through setRange and setValue. The work must poll
 * cancelled() between its steps, because the button only sets a flag.
 */
#include "mainwindow/progress_window.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace oru::ui {

frmProgress::frmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Průběh"));
  auto* layout = new QVBoxLayout(this);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setAccessibleName(QStringLiteral("Průběh"));
  layout->addWidget(bar_);
  auto* cancel = new QPushButton(QStringLiteral("Storno"), this);
  cancel->setObjectName(QStringLiteral("Command1"));
  layout->addWidget(cancel, 0, Qt::AlignRight);
  // The flag is never reset, so a dialog cannot be reused after a cancel.
  connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  setMinimumWidth(320);
}

void frmProgress::setValue(int value) { bar_->setValue(value); }

void frmProgress::setRange(int minimum, int maximum) { bar_->setRange(minimum, maximum); }

}  // namespace oru::ui
