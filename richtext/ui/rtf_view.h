// RtfView: the read-only rich-text view of the main window ("rtfView") that
// shows an entry of a user dictionary. It is the library's RichView: the
// entry body goes in and out as RTF through richtext/'s reader and writer.
// Copying (Ctrl+C, copy(), copySelection()) puts the selection on the
// clipboard as RTF and as plain text. It never loads a resource (an image, a
// style sheet) from a file or the network.
#pragma once

#include <QTextBrowser>
#include <string>

#include "library/views.h"

class QMimeData;

namespace oru {

class RtfView : public QTextBrowser, public RichView {
  Q_OBJECT

 public:
  // A white, frameless view named "rtfView".
  explicit RtfView(QWidget* parent = nullptr);

  // ---- RichView ----
  // Shows an RTF document. Text that is not RTF is shown as plain text.
  void setRtf(const std::string& rtf) override;
  // The content as written by richtext/'s RTF writer.
  std::string rtf() const override;
  void setVisible(bool visible) override;
  // Whether the view is shown (or would be, once its window is shown).
  bool isVisible() const override { return !isHidden(); }

  // Puts the selection on the clipboard (nothing happens without one).
  void copySelection() { copy(); }

  // Refuses every resource: returns an empty value. (The view's document, a
  // SealedTextDocument, asks nobody.)
  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace oru
