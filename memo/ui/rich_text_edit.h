// RichTextEdit: an editable rich-text field whose content goes in and out as
// RTF through richtext/'s reader and writer. Copying puts the selection on
// the clipboard as RTF and plain text; pasting takes RTF when the clipboard
// offers it (as the program's own views put it there), else what QTextEdit
// takes. It never loads a resource (an image, a style sheet) from a file or
// the network.
#pragma once

#include <QTextEdit>
#include <string>

namespace oru::ui {

class RichTextEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextEdit(QWidget* parent = nullptr);

  // Shows an RTF document (text that is not RTF as plain text) and clears
  // the document's modified flag.
  void setRtf(const std::string& rtf);
  // The content as written by richtext/'s RTF writer.
  std::string rtf() const;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace oru::ui
