/*
 * Builders for the widgets the dialogs share. Each one creates Qt children owned by the given
 * parent, or by the widget that holds the grid, and sets object and accessible names. It then
 * returns the new widget for the caller to place or keep.
 */
#include "userdict/ui/dialog_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace oru::ui {

QWidget* makeDialogHeading(QWidget* parent, const QString& heading, const QString& explanation,
                           QLabel** headingLabel, QLabel** explanationLabel) {
  auto* panel = new QWidget(parent);
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 10, 12, 10);
  auto* title = new QLabel(heading, panel);
  title->setObjectName(QStringLiteral("lblCaption"));
  QFont font = title->font();
  font.setBold(true);
  // Scales the inherited point size by 1.15, so a 10 pt font becomes an 11.5 pt heading.
  font.setPointSizeF(font.pointSizeF() * 1.15);
  title->setFont(font);
  auto* text = new QLabel(explanation, panel);
  text->setObjectName(QStringLiteral("lblSubCaption"));
  text->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(text);
  // Both out-parameters are optional; callers that need the labels later to change their texts
  // pass pointers to receive them.
  if (headingLabel) *headingLabel = title;
  if (explanationLabel) *explanationLabel = text;
  return panel;
}

QLineEdit* addLabelledField(QGridLayout* grid, int row, const QString& label,
                            const QString& objectName, int maxLength) {
  // Both widgets take grid's parent widget as parent, and setBuddy lets the label's mnemonic move
  // focus to the field.
  auto* field = new QLineEdit(grid->parentWidget());
  field->setObjectName(objectName);
  field->setMaxLength(maxLength);
  auto* text = new QLabel(label, grid->parentWidget());
  text->setBuddy(field);
  // The label without its colon names the field for screen readers.
  QString name = label;
  // For example, "Krátký název (max 20 znaků):" becomes "Krátký název (max 20 znaků)"; a label
  // without a trailing colon stays unchanged.
  if (name.endsWith(u':')) name.chop(1);
  field->setAccessibleName(name);
  grid->addWidget(text, row, 0);
  grid->addWidget(field, row, 1);
  return field;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& objectName) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  button->setAccessibleName(text);
  return button;
}

}  // namespace oru::ui
