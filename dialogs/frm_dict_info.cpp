/*
 * Builds the read-only dictionary information dialog. The constructor reads each attribute of one
 * library entry once and lays out a caption and value pair for each in a two-column grid. For a
 * title, it turns the web and e-mail values into links only when webLink() and mailLink() accept
 * them. Those two checks are static and depend on nothing but their text, so they can be tested
 * without a dialog. The buttons call accept() and reject() directly.
 */
#include "dialogs/frm_dict_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "library/library.h"

namespace oru::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* valueLabel(QWidget* parent, const char* objectName, const QString& caption) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(objectName));
  // "Verze slovníku :" gives the accessible name "Verze slovníku".
  label->setAccessibleName(QString(caption).remove(QLatin1Char(':')).trimmed());
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(280);
  return label;
}

// Shows text in label as a link to link, or as plain text without one.
void setLinkOrText(QLabel* label, const QString& text, const QString& link) {
  if (link.isEmpty()) {
    label->setText(text);
    return;
  }
  // Rich text is needed for the anchor. Link and text are both HTML-escaped, so an "&", "<" or
  // quote in them shows literally.
  label->setTextFormat(Qt::RichText);
  label->setText(
      QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), text.toHtmlEscaped()));
  label->setOpenExternalLinks(true);
  // TextBrowserInteraction also lets the keyboard reach and open the link; with openExternalLinks
  // set, a click opens the address itself.
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  label->setToolTip(link);
}

}  // namespace

QString frmDictInfo::webLink(const QString& www) {
  const QString text = www.trimmed();
  // Whitespace, an angle bracket or a double quote anywhere rejects the whole text, so
  // "example.org x" stays plain.
  if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("[\\s<>\"]"))))
    return QString();
  QString candidate = text;
  const bool web = text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                   text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
  if (!web) {
    // Another scheme (file:, javascript:, ...) is not a web address.
    if (text.contains(QStringLiteral(":/")) || text.contains(QLatin1Char('@')) ||
        !text.contains(QLatin1Char('.')))
      return QString();
    candidate = QStringLiteral("http://") + text;
  }
  const QUrl url(candidate, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return QString();
  return candidate;
}

QString frmDictInfo::mailLink(const QString& email) {
  QString text = email.trimmed();
  if (text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) text = text.mid(7);
  static const QRegularExpression address(
      QStringLiteral("^[^@\\s<>\"():;,?&=\\[\\]\\\\]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
  if (!address.match(text).hasMatch()) return QString();
  return QStringLiteral("mailto:") + text;
}

frmDictInfo::frmDictInfo(const clsLibrary& library, int dictIndex, QWidget* parent)
    : DialogFrame(QStringLiteral("frmDictInfo"), parent), dictIndex_(dictIndex) {
  setObjectName(QStringLiteral("frmDictInfo"));
  setWindowTitle(QStringLiteral("Informace"));
  setAccessibleName(QStringLiteral("Informace o slovníku"));

  auto* top = new QVBoxLayout(this);
  top->addWidget(makeHeading(
      QStringLiteral("Informace o slovníku"),
      QStringLiteral("V tomto dialogu můžete získat informace o vybraném slovníku  jeho "
                     "aktuální verzi, autorech a dalších vlastnostech.")));

  auto* grid = new QGridLayout;
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(1, 1);
  int row = 0;
  auto addRow = [&](const char* captionName, const QString& caption, const char* valueName,
                    const QString& value) {
    auto* lblCaption = new QLabel(caption, this);
    lblCaption->setObjectName(QString::fromLatin1(captionName));
    lblCaption->setTextFormat(Qt::PlainText);
    QLabel* lblValue = valueLabel(this, valueName, caption);
    lblValue->setText(value);
    lblCaption->setBuddy(lblValue);
    grid->addWidget(lblCaption, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(lblValue, row, 1, Qt::AlignTop);
    ++row;
    return std::pair{lblCaption, lblValue};
  };
  const int i = dictIndex;
  addRow("lblDictNameLongCaption", QStringLiteral("Název slovníku :"), "lblDictNameLong",
         q(library.GetLongName(i)));
  addRow("lblVersionCaption", QStringLiteral("Verze slovníku :"), "lblVersion",
         q(library.GetVersion(i)));
  addRow("lblPublishedCaption", QStringLiteral("Vydání:"), "lblPublished",
         q(library.GetPublished(i)));
  addRow("lblLanguagesCaption", QStringLiteral("Jazykový směr :"), "lblLanguages",
         czechLanguageDirection(library.GetLangSrc(i), library.GetLangDest(i)));
  addRow("lblCopyrightCaption", QStringLiteral("Copyright :"), "lblCopyright",
         q(library.GetCopyright(i)));
  addRow("lblCompanyCaption", QStringLiteral("Autor/autoři :"), "lblCompany",
         q(library.GetCompany(i)));
  // addRow returns both labels, so the WWW and e-mail rows can be filled or hidden after the type
  // check.
  const auto [lblWWWcaption, lblWWW] =
      addRow("lblWWWcaption", QStringLiteral("WWW :"), "lblWWW", QString());
  const auto [lblEmailCaption, lblEmail] =
      addRow("lblEmailCaption", QStringLiteral("E-mail :"), "lblEmail", QString());
  // A contact text that fails its check is still shown, only without a link.
  if (library.getType(i) == kDictTitle) {
    const QString www = q(library.GetWWW(i));
    const QString email = q(library.GetEmail(i));
    setLinkOrText(lblWWW, www, webLink(www));
    setLinkOrText(lblEmail, email, mailLink(email));
  } else {
    // A user dictionary has no contacts, whatever its file holds.
    for (QLabel* l : {lblWWWcaption, lblWWW, lblEmailCaption, lblEmail}) l->setVisible(false);
  }
  top->addLayout(grid);
  top->addStretch(1);

  auto* buttons = new QHBoxLayout;
  QPushButton* cmdOK = makeButton(this, "cmdOK", QStringLiteral("Zavřít"));
  QPushButton* cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("Storno"));
  QPushButton* cmdHelp = makeButton(this, "cmdHelp", QStringLiteral("Nápověda"));
  cmdOK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdHelp);
  top->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
  // "Storno" closes as Escape does: a button without an action looks broken.
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] { showHelp(); });
  // The width is fixed at 520; the height comes from the layout's size hint, so every row fits.
  resize(520, sizeHint().height());
}

}  // namespace oru::ui
