// The editor's rich-text body ("rtfEdit"): a QTextEdit that reads and writes
// entry bodies as RTF through richtext/, in the dictionary font "Oru Normal"
// at 10 points, and copies and pastes RTF.
#pragma once

#include <QTextEdit>
#include <string>

namespace oru::ui {

class RtfEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit RtfEdit(QWidget* parent = nullptr);

  // Shows an RTF document; text that is not RTF is shown as plain text.
  // Clears the undo history and the modified flag.
  void setRtf(const std::string& rtf);
  // The content as an entry body: framed by the entry prefix and suffix
  // (richtext/entry_rtf.h).
  std::string rtf() const;

 protected:
  // The selection as plain text and as RTF ("text/rtf", "application/rtf").
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  // RTF keeps its formats; anything else arrives as plain text in the
  // format at the caret (no HTML, images or remote resources).
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace oru::ui
