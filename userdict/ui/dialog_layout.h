// Pieces shared by the dialogs of this folder: the heading with its
// explanation, labelled fields, the row of buttons.
#pragma once

#include <QString>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace oru::ui {

// A bold heading and a wrapped explanation under it, on the window's base
// colour, as the top of the dialog.
QWidget* makeDialogHeading(QWidget* parent, const QString& heading, const QString& explanation,
                           QLabel** headingLabel = nullptr, QLabel** explanationLabel = nullptr);

// A single-line field of maxLength characters named objectName, with its
// label in column 0 of row in grid.
QLineEdit* addLabelledField(QGridLayout* grid, int row, const QString& label,
                            const QString& objectName, int maxLength);

// A push button with its text as accessible name.
QPushButton* makeButton(QWidget* parent, const QString& text, const QString& objectName);

}  // namespace oru::ui
