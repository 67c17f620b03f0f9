/*
 * Converts between the rtf Document model and a QTextDocument for editing and copying.
 * toQTextDocument writes each paragraph as a block and each run as text with a char format, and
 * fromQTextDocument reads blocks and fragments back into paragraphs and runs, then normalizes the
 * result. Both directions convert the left indent between twips and pixels, swap '\n' and Qt line
 * separators, and remap Symbol font glyph codes to the characters they draw. The font charset
 * travels in a user property of the char format. Selections are copied into a scratch document and
 * read the same way, and clipboardData bundles plain text with optional RTF.
 */
#include "richtext/ui/qt_document.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <cmath>
#include <utility>

namespace oru {
namespace {

// The font's Windows character set (rtf::Font::charset) in a char format.
constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;
// Example: 720 twips, half an inch, is 48 pixels.
constexpr double kTwipsPerPixel = 15.0;  // 1440 twips / 96 pixels to the inch

// The glyphs of the Symbol font in the printable ASCII range that are not the
// ASCII character itself: (glyph code, Unicode character drawn).
constexpr std::pair<char16_t, char16_t> kSymbolGlyphs[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245},
    {0x41, 0x0391}, {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394}, {0x45, 0x0395}, {0x46, 0x03A6},
    {0x47, 0x0393}, {0x48, 0x0397}, {0x49, 0x0399}, {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B},
    {0x4D, 0x039C}, {0x4E, 0x039D}, {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1},
    {0x53, 0x03A3}, {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2}, {0x57, 0x03A9}, {0x58, 0x039E},
    {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x61, 0x03B1}, {0x62, 0x03B2},
    {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5}, {0x66, 0x03C6}, {0x67, 0x03B3}, {0x68, 0x03B7},
    {0x69, 0x03B9}, {0x6A, 0x03D5}, {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD},
    {0x6F, 0x03BF}, {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4},
    {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8}, {0x7A, 0x03B6},
    {0x7E, 0x223C},
};

// The font needs both the symbol charset and the family "Symbol", in any case. Other
// symbol-charset fonts keep their glyph codes unmapped.
bool isSymbolFont(const rtf::Font& font) {
  return font.charset == rtf::kSymbolCharset &&
         QString::fromStdString(font.family).compare(u"Symbol", Qt::CaseInsensitive) == 0;
}

// Glyph codes of the Symbol font to the characters drawn (toUnicode true),
// or back.
void mapSymbolGlyphs(QString& text, bool toUnicode) {
  // Each character is compared with one column of the table and replaced by the first match, so
  // each character changes at most once. Characters not in the table, such as '!', pass through
  // unchanged.
  for (QChar& c : text) {
    for (const auto& [code, unicode] : kSymbolGlyphs) {
      if (c.unicode() == (toUnicode ? code : unicode)) {
        c = QChar(toUnicode ? unicode : code);
        break;
      }
    }
  }
}

QTextCharFormat charFormat(const rtf::Run& run) {
  const rtf::CharFormat& f = run.format;
  QTextCharFormat format;
  // An empty family sets no family property. modelFormat then reads value(0) of an empty list as
  // an empty family again.
  if (!f.font.family.empty())
    format.setProperty(QTextFormat::FontFamilies,
                       QStringList{QString::fromStdString(f.font.family)});
  // The charset is always stored so that it survives the round trip through Qt.
  format.setProperty(kCharsetProperty, f.font.charset);
  // Half-points become points: 20 gives 10.0.
  format.setFontPointSize(f.sizeHalfPoints / 2.0);
  format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(f.italic);
  format.setFontUnderline(f.underline);
  // A run without a colour leaves the foreground brush unset. modelFormat sees NoBrush and gives
  // no colour again.
  if (f.color) format.setForeground(QColor(f.color->red, f.color->green, f.color->blue));
  if (!run.link.empty()) {
    format.setAnchor(true);
    format.setAnchorHref(QString::fromStdString(run.link));
  }
  return format;
}

QTextBlockFormat blockFormat(const rtf::Paragraph& paragraph) {
  QTextBlockFormat format;
  switch (paragraph.alignment) {
    case rtf::Alignment::Left:
      format.setAlignment(Qt::AlignLeft);
      break;
    case rtf::Alignment::Center:
      format.setAlignment(Qt::AlignHCenter);
      break;
    case rtf::Alignment::Right:
      format.setAlignment(Qt::AlignRight);
      break;
    case rtf::Alignment::Justify:
      format.setAlignment(Qt::AlignJustify);
      break;
  }
  // Twips become pixels: 142 twips gives about 9.47 pixels, which fromQTextDocument multiplies by
  // 15 and rounds back to 142.
  format.setLeftMargin(paragraph.leftIndentTwips / kTwipsPerPixel);
  return format;
}

rtf::Alignment alignmentOf(Qt::Alignment alignment) {
  // The flags are checked in this order: centre, justify, then right or trailing. Anything else,
  // including no horizontal flag, becomes Left.
  if (alignment & Qt::AlignHCenter) return rtf::Alignment::Center;
  if (alignment & Qt::AlignJustify) return rtf::Alignment::Justify;
  if (alignment & (Qt::AlignRight | Qt::AlignTrailing)) return rtf::Alignment::Right;
  return rtf::Alignment::Left;
}

rtf::CharFormat modelFormat(const QTextCharFormat& format, double defaultPointSize) {
  rtf::CharFormat f;
  f.font.family = format.property(QTextFormat::FontFamilies).toStringList().value(0).toStdString();
  if (format.hasProperty(kCharsetProperty)) f.font.charset = format.intProperty(kCharsetProperty);
  const double points =
      format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultPointSize;
  // Points are doubled and rounded: 10.0 gives 20. A size that is not positive, such as a default
  // font without a point size, falls back to 24.
  f.sizeHalfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
  // DemiBold or any heavier weight counts as bold.
  f.bold = format.fontWeight() >= QFont::DemiBold;
  f.italic = format.fontItalic();
  f.underline = format.fontUnderline();
  // A NoBrush foreground means no explicit colour, so the run keeps the automatic colour.
  if (format.foreground().style() != Qt::NoBrush) {
    const QColor c = format.foreground().color();
    f.color = rtf::Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                         static_cast<uint8_t>(c.blue())};
  }
  return f;
}

// Text of a fragment in the model's form: line separators as '\n', objects
// and control characters other than tab dropped.
std::string modelText(QString text, const rtf::Font& font) {
  // Drawn characters are turned back into glyph codes before filtering, undoing the mapping of
  // toQTextDocument.
  if (isSymbolFont(font)) mapSymbolGlyphs(text, false);
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QChar::LineSeparator)
      out += u'\n';
    else if (c == u'\t' ||
             (c.category() != QChar::Other_Control && c != QChar::ObjectReplacementCharacter))
      out += c;
  }
  return out.toStdString();
}

}  // namespace

// Every resource request gets an empty variant, so nothing referenced by the document is loaded.
QVariant SealedTextDocument::loadResource(int /*type*/, const QUrl& /*name*/) { return {}; }

void toQTextDocument(const rtf::Document& document, QTextDocument& target) {
  // Undo is switched off while the content is replaced, so the load is not recorded as an undoable
  // edit. The previous setting is restored at the end.
  const bool undo = target.isUndoRedoEnabled();
  target.setUndoRedoEnabled(false);
  target.clear();
  QTextCursor cursor(&target);
  bool first = true;
  for (const rtf::Paragraph& paragraph : document.paragraphs) {
    // A cleared document already has one block. The first paragraph reuses it by setting its
    // format, and later paragraphs insert new blocks, so there is one block per paragraph.
    if (first)
      cursor.setBlockFormat(blockFormat(paragraph));
    else
      cursor.insertBlock(blockFormat(paragraph));
    first = false;
    for (const rtf::Run& run : paragraph.runs) {
      QString text = QString::fromStdString(run.text);
      // Model line breaks become Qt line separators, so they stay inside the block and do not
      // start a new paragraph.
      text.replace(u'\n', QChar::LineSeparator);
      if (isSymbolFont(run.format.font)) mapSymbolGlyphs(text, true);
      cursor.insertText(text, charFormat(run));
    }
  }
  target.setUndoRedoEnabled(undo);
}

rtf::Document fromQTextDocument(const QTextDocument& source) {
  rtf::Document document;
  // Qt keeps one block even when the document is empty. Returning early stops that block from
  // becoming a single empty paragraph.
  if (source.isEmpty()) return document;
  // This size is used for fragments whose format has no point size of its own.
  const double defaultPointSize = source.defaultFont().pointSizeF();
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    rtf::Paragraph paragraph;
    const QTextBlockFormat format = block.blockFormat();
    paragraph.alignment = alignmentOf(format.alignment());
    // Pixels become twips, rounded to the nearest integer.
    paragraph.leftIndentTwips = static_cast<int>(std::lround(format.leftMargin() * kTwipsPerPixel));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat charFormat = fragment.charFormat();
      rtf::Run run;
      run.format = modelFormat(charFormat, defaultPointSize);
      run.text = modelText(fragment.text(), run.format.font);
      // Only anchor fragments carry a link. Other runs keep an empty link string.
      if (charFormat.isAnchor()) run.link = charFormat.anchorHref().toStdString();
      paragraph.runs.push_back(std::move(run));
    }
    document.paragraphs.push_back(std::move(paragraph));
  }
  rtf::normalize(document);
  return document;
}

rtf::Document selectionDocument(const QTextCursor& cursor) {
  if (!cursor.hasSelection()) return {};
  // The scratch document takes the source's default font, so sizes that fall back to the default
  // convert the same as in the original.
  QTextDocument copy;
  copy.setDefaultFont(cursor.document()->defaultFont());
  QTextCursor(&copy).insertFragment(cursor.selection());
  return fromQTextDocument(copy);
}

QString selectionPlainText(const QTextCursor& cursor) {
  QString text = cursor.selectedText();
  // selectedText puts U+2029 between blocks and keeps line separators. Both become '\n', and
  // object placeholders are removed.
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  text.remove(QChar::ObjectReplacementCharacter);
  return text;
}

QMimeData* clipboardData(const QString& text, const std::string& rtf) {
  // The caller owns the returned QMimeData.
  auto* data = new QMimeData;
  data->setText(text);
  // The RTF goes under both MIME names only when it is non-empty. An empty string leaves just the
  // plain text.
  if (!rtf.empty()) {
    const QByteArray bytes = QByteArray::fromStdString(rtf);
    data->setData(QStringLiteral("text/rtf"), bytes);
    data->setData(QStringLiteral("application/rtf"), bytes);
  }
  return data;
}

}  // namespace oru
