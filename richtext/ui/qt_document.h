// Conversion between the rich-text model of richtext/document.h and Qt's
// QTextDocument, in both directions, and the clipboard form of a selection.
//
// Mapping (one paragraph = one block, one run = one fragment):
// - font family, size (half-points <-> points), bold, italic, underline,
//   colour (none = the palette's text colour) and link (an anchor and its
//   href) map to the character format; the font's character set, which QFont
//   lacks, rides in a property of its own so that it survives the round trip.
// - alignment maps to the block's alignment, the left indent to its left
//   margin at 15 twips per pixel (96 pixels to the inch).
// - '\n' inside a run is a line separator (U+2028) in the block.
// - Runs in the font "Symbol" (charset 2) show their glyph codes as the
//   Unicode characters the font draws (code 0x61 is "α") and convert back to
//   the glyph codes. Other symbol fonts keep their codes as they are.
// fromQTextDocument(toQTextDocument(d)) == d for every document rtf::read
// gives, except that a document of one empty paragraph comes back without
// paragraphs (both are an empty QTextDocument).
#pragma once

#include <QString>
#include <QTextDocument>
#include <string>

#include "richtext/document.h"

class QMimeData;
class QTextCursor;

namespace oru {

// A QTextDocument that loads no resource: an image or style sheet named by
// its content is never read, neither from a file nor from the network (a
// plain QTextDocument reads local files itself, whatever its view answers).
class SealedTextDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
};

// Replaces the content of target with document. Undo history is not kept.
void toQTextDocument(const rtf::Document& document, QTextDocument& target);

// The content of source as a normalized model document. Images and other
// objects are dropped.
rtf::Document fromQTextDocument(const QTextDocument& source);

// The selection of cursor as a model document (formats of a partly selected
// paragraph's block may be lost) and as plain text ('\n' between paragraphs
// and for line separators). Both empty without a selection.
rtf::Document selectionDocument(const QTextCursor& cursor);
QString selectionPlainText(const QTextCursor& cursor);

// Clipboard data of a copy: the plain text, and the RTF under the MIME types
// "text/rtf" and "application/rtf" (left out when rtf is empty). The caller
// owns the result.
QMimeData* clipboardData(const QString& text, const std::string& rtf);

}  // namespace oru
