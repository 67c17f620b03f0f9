/*
 * Implements a modal editor for one dictionary entry: a keyword line and a rich-text body in an
 * RtfEdit, with a toolbar and menus for the clipboard, bold, italic, underline, font size,
 * paragraph alignment and text colour. Each toolbar action has its key as object name and is
 * dispatched through toolbarClick, which changes the editor's format and then calls syncToolbar.
 * syncToolbar also runs on each cursor, selection and format change, reading the text back into
 * checked, mixed or released buttons. FormatButton draws the mixed state, and ColorButton tells a
 * click that applies the current colour from one that opens frmColors.
 */
#include "userdict/ui/frm_rtf_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionToolButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

#include "userdict/ui/dialog_host.h"
#include "userdict/ui/frm_colors.h"
#include "userdict/ui/icons.h"
#include "userdict/ui/rtf_edit.h"

namespace oru::ui {
namespace {

// How much of the selection carries an attribute.
enum class Share { kNone, kAll, kSome };

// Walks each fragment that overlaps the selection, block by block from the block holding its
// start, and records whether the test holds on any and on all of them. With no selection it tests
// the cursor's current char format. Example: selecting "ab" where only "a" is bold gives any true
// and all false, so kSome.
Share shareOf(const QTextCursor& cursor, const std::function<bool(const QTextCharFormat&)>& has) {
  if (!cursor.hasSelection()) return has(cursor.charFormat()) ? Share::kAll : Share::kNone;
  const int start = cursor.selectionStart(), end = cursor.selectionEnd();
  bool any = false, all = true;
  for (QTextBlock block = cursor.document()->findBlock(start);
       block.isValid() && block.position() < end; block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int from = fragment.position(), to = from + fragment.length();
      // Fragments are half-open ranges, so one that ends at the selection start or begins at its
      // end shares no character with it and is skipped.
      if (to <= start || from >= end) continue;
      if (has(fragment.charFormat()))
        any = true;
      else
        all = false;
    }
  }
  // When no overlapping fragment passed the test, the result is kNone.
  if (!any) return Share::kNone;
  return all ? Share::kAll : Share::kSome;
}

// Weights from DemiBold upward count as bold, so semibold text shows the bold button pressed;
// toggleAttribute itself only sets Bold or Normal.
bool isBold(const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }
bool isItalic(const QTextCharFormat& f) { return f.fontItalic(); }
bool isUnderlined(const QTextCharFormat& f) { return f.fontUnderline(); }

// The alignment key ("parLeft", "parCenter", "parRight") of a block
// alignment; "" for justified text.
QString alignmentKey(Qt::Alignment a) {
  // Tested in this order, so a value with the centre bit counts as centre before justify or right;
  // AlignLeft and an unset alignment of 0 both end as parLeft.
  if (a & Qt::AlignHCenter) return QStringLiteral("parCenter");
  if (a & Qt::AlignJustify) return {};
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return QStringLiteral("parRight");
  return QStringLiteral("parLeft");
}

}  // namespace

// ---- FormatButton --------------------------------------------------------------

void FormatButton::setMixed(bool mixed) {
  // Repaints only when the state really changes.
  if (mixed_ == mixed) return;
  mixed_ = mixed;
  update();
}

// The mixed look is painted first and the normal button painting then draws on top of it.
void FormatButton::paintEvent(QPaintEvent* event) {
  if (mixed_) {
    // Half pressed: a light fill under a dotted frame, as a check box shows
    // its third state.
    QPainter p(this);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(50);
    // Inset by one pixel at the top left and two at the bottom right, so the one-pixel dotted
    // frame stays inside the widget.
    const QRect r = rect().adjusted(1, 1, -2, -2);
    p.fillRect(r, fill);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(r);
  }
  QToolButton::paintEvent(event);
}

// ---- ColorButton ---------------------------------------------------------------

ColorButton::ColorButton(QWidget* parent) : QToolButton(parent) {
  // MenuButtonPopup splits the button into a main part and an arrow part; no menu is set here, and
  // a press on the arrow is caught in mousePressEvent.
  setPopupMode(QToolButton::MenuButtonPopup);
}

// Asks the current style where it draws the arrow, so the hit test follows that style's geometry.
QRect ColorButton::arrowRect() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void ColorButton::keyPressEvent(QKeyEvent* event) {
  // The keyboard's way to the arrow, as a combo box opens its list.
  if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) ||
      event->key() == Qt::Key_F4) {
    // Alt+Down or F4 opens the palette, and the key is consumed so the base class never sees it.
    emit arrowPressed();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void ColorButton::mousePressEvent(QMouseEvent* event) {
  // A left press on the arrow opens the palette; any other press goes to the base class, which
  // triggers the default action, the colors action, and so applies the current colour.
  if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
    emit arrowPressed();
    return;
  }
  QToolButton::mousePressEvent(event);
}

// ---- frmRTFedit ----------------------------------------------------------------

frmRTFedit::frmRTFedit(QWidget* parent, DialogHost* host) : QDialog(parent), host_(host) {
  // makeToolbar needs tbRTFEdit_ to exist, so the toolbar is created before it is filled; the
  // change signals are connected last, followed by one sync.
  setObjectName(QStringLiteral("frmRTFedit"));
  setWindowTitle(tr("Editor"));
  setModal(true);

  label1_ = new QLabel(tr("jméno hesla (klíčové slovo)"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  txtKeyword_ = new QLineEdit(this);
  txtKeyword_->setObjectName(QStringLiteral("txtKeyword"));
  txtKeyword_->setAccessibleName(tr("Klíčové slovo"));
  // The keyword field accepts at most 50 characters.
  txtKeyword_->setMaxLength(50);
  label1_->setBuddy(txtKeyword_);
  rtfEdit_ = new RtfEdit(this);
  tbRTFEdit_ = new QToolBar(this);
  tbRTFEdit_->setObjectName(QStringLiteral("tbRTFEdit"));
  tbRTFEdit_->setAccessibleName(tr("Formát textu"));
  tbRTFEdit_->setIconSize(QSize(22, 22));
  makeToolbar();

  cmdOK_ = new QPushButton(tr("Aktualizovat"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setAccessibleName(tr("Aktualizovat"));
  cmdOK_->setDefault(true);
  cmdCancel_ = new QPushButton(tr("Storno"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setAccessibleName(tr("Storno"));
  command1_ = new QPushButton(tr("Nápověda"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setAccessibleName(tr("Nápověda"));
  command1_->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  auto* menuBar = new QMenuBar(this);
  makeMenus(menuBar);
  layout->setMenuBar(menuBar);
  layout->addWidget(tbRTFEdit_);
  layout->addWidget(label1_);
  layout->addWidget(txtKeyword_);
  layout->addWidget(rtfEdit_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(command1_);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  layout->addLayout(buttons);
  setTabOrder(txtKeyword_, rtfEdit_);
  setTabOrder(rtfEdit_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);
  setTabOrder(cmdCancel_, command1_);
  resize(600, 440);

  connect(cmdOK_, &QPushButton::clicked, this, &frmRTFedit::confirm);
  connect(cmdCancel_, &QPushButton::clicked, this, &frmRTFedit::cancel);
  connect(command1_, &QPushButton::clicked, this, [this] { emit helpRequested(helpPage()); });
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
  // Three signals cover cursor moves, selection changes and format changes; with no selection,
  // pressing bold changes only the current char format, which only the third reports.
  connect(rtfEdit_, &QTextEdit::cursorPositionChanged, this, &frmRTFedit::syncToolbar);
  connect(rtfEdit_, &QTextEdit::selectionChanged, this, &frmRTFedit::syncToolbar);
  connect(rtfEdit_, &QTextEdit::currentCharFormatChanged, this, &frmRTFedit::syncToolbar);
  // Sets the buttons for the document as it is before any text is loaded.
  syncToolbar();
}

// action makes a QAction named by its key, so toolAction and toolbarClick can find it by that
// name. push adds a plain action, check wraps a checkable action in a FormatButton so it can show
// the mixed state, and align adds checkable actions to the alignment group.
void frmRTFedit::makeToolbar() {
  const auto action = [this](const QString& key, const QString& tip, const QIcon& icon) {
    auto* a = new QAction(icon, tip, this);
    a->setObjectName(key);
    a->setToolTip(tip);
    // The key is captured by value, so each action dispatches its own key.
    connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    return a;
  };
  const auto push = [&](const char* key, const QString& tip, const char* icon, DrawnIcon drawn) {
    tbRTFEdit_->addAction(
        action(QString::fromLatin1(key), tip, toolbarIcon(QString::fromLatin1(icon), drawn, this)));
  };
  const auto check = [&](const char* key, const QString& tip, const char* icon, DrawnIcon drawn) {
    QAction* a =
        action(QString::fromLatin1(key), tip, toolbarIcon(QString::fromLatin1(icon), drawn, this));
    a->setCheckable(true);
    // Added as a widget rather than through addAction, because only FormatButton can draw the
    // mixed state.
    auto* button = new FormatButton(tbRTFEdit_);
    button->setObjectName(QString::fromLatin1(key) + QStringLiteral("Button"));
    button->setDefaultAction(a);
    button->setAutoRaise(true);
    button->setAccessibleName(tip);
    tbRTFEdit_->addWidget(button);
    return button;
  };

  push("Copy", tr("Kopírovat"), "edit-copy", DrawnIcon::kNone);
  push("Cut", tr("Vyjmout"), "edit-cut", DrawnIcon::kNone);
  push("Paste", tr("Vložit"), "edit-paste", DrawnIcon::kNone);
  tbRTFEdit_->addSeparator();
  boldButton_ = check("Bold", tr("Tučné písmo"), "format-text-bold", DrawnIcon::kBold);
  italicButton_ = check("Italic", tr("Šikmé písmo"), "format-text-italic", DrawnIcon::kItalic);
  underlineButton_ =
      check("Underline", tr("Podtržené písmo"), "format-text-underline", DrawnIcon::kUnderline);
  tbRTFEdit_->addSeparator();
  push("largeFont", tr("Velké písmo"), "format-font-size-more", DrawnIcon::kLargerFont);
  push("smallFont", tr("Malé písmo"), "format-font-size-less", DrawnIcon::kSmallerFont);
  tbRTFEdit_->addSeparator();
  alignment_ = new QActionGroup(this);
  // ExclusiveOptional lets syncToolbar release all three buttons for justified or mixed
  // paragraphs, while a click still leaves at most one pressed.
  alignment_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto align = [&](const char* key, const QString& tip, const char* icon, DrawnIcon drawn) {
    QAction* a =
        action(QString::fromLatin1(key), tip, toolbarIcon(QString::fromLatin1(icon), drawn, this));
    a->setCheckable(true);
    alignment_->addAction(a);
    tbRTFEdit_->addAction(a);
  };
  align("parLeft", tr("Odstavec vlevo"), "format-justify-left", DrawnIcon::kAlignLeft);
  align("parCenter", tr("Ostavec uprostřed"), "format-justify-center", DrawnIcon::kAlignCenter);
  align("parRight", tr("Odstavec vpravo"), "format-justify-right", DrawnIcon::kAlignRight);
  tbRTFEdit_->addSeparator();
  colorButton_ = new ColorButton(tbRTFEdit_);
  QAction* colors = action(QStringLiteral("colors"), tr("Barva písma"), QIcon());
  colorButton_->setDefaultAction(colors);
  colorButton_->setObjectName(QStringLiteral("colorsButton"));
  colorButton_->setAccessibleName(tr("Barva písma"));
  colorButton_->setAutoRaise(true);
  tbRTFEdit_->addWidget(colorButton_);
  connect(colorButton_, &ColorButton::arrowPressed, this, &frmRTFedit::openPalette);
  // Starts on the automatic colour, which also sets the button's icon, tooltip and imageKey.
  setColorIndex(kAutoColor);
}

void frmRTFedit::makeMenus(QWidget* menuHost) {
  // The cast relies on menuHost being the QMenuBar the constructor passes.
  auto* bar = static_cast<QMenuBar*>(menuHost);
  QMenu* topic = bar->addMenu(tr("&Heslo"));
  topic->setObjectName(QStringLiteral("menuTopic"));
  QAction* update = topic->addAction(tr("&Aktualizovat"));
  update->setObjectName(QStringLiteral("menuTopicUpdate"));
  connect(update, &QAction::triggered, this, &frmRTFedit::confirm);
  QAction* cancelAction = topic->addAction(tr("&Storno"));
  cancelAction->setObjectName(QStringLiteral("menuTopicCancel"));
  connect(cancelAction, &QAction::triggered, this, &frmRTFedit::cancel);

  QMenu* edit = bar->addMenu(tr("&Oprava"));
  edit->setObjectName(QStringLiteral("edit"));
  // The shortcuts are the text fields' own; the items act on the field that
  // has the focus.
  enum class Edit { kCut, kCopy, kPaste };
  // Each item acts on the keyword line when it has focus and on the body otherwise, even when a
  // button holds the focus.
  const auto item = [&](const QString& text, const QKeySequence& keys, Edit what) {
    QAction* a = edit->addAction(text);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu, handled by the fields
    connect(a, &QAction::triggered, this, [this, what] {
      if (txtKeyword_->hasFocus()) {
        if (what == Edit::kCut) txtKeyword_->cut();
        if (what == Edit::kCopy) txtKeyword_->copy();
        if (what == Edit::kPaste) txtKeyword_->paste();
      } else {
        if (what == Edit::kCut) rtfEdit_->cut();
        if (what == Edit::kCopy) rtfEdit_->copy();
        if (what == Edit::kPaste) rtfEdit_->paste();
      }
    });
  };
  item(tr("Vyjmout"), QKeySequence::Cut, Edit::kCut);
  item(tr("Kopírovat"), QKeySequence::Copy, Edit::kCopy);
  item(tr("Vložit"), QKeySequence::Paste, Edit::kPaste);
}

// Only a new entry allows typing a keyword; an existing entry keeps its keyword read-only.
void frmRTFedit::modeEdit(bool newEntry) {
  newEntry_ = newEntry;
  txtKeyword_->setReadOnly(!newEntry);
}

void frmRTFedit::setKeyword(const std::string& keyword) {
  txtKeyword_->setText(QString::fromStdString(keyword));
}
std::string frmRTFedit::keyword() const { return txtKeyword_->text().toStdString(); }
// Reads the formatting of the loaded text back into the buttons.
void frmRTFedit::setBodyRtf(const std::string& rtf) {
  rtfEdit_->setRtf(rtf);
  syncToolbar();
}
std::string frmRTFedit::bodyRtf() const { return rtfEdit_->rtf(); }

void frmRTFedit::setKeywordExists(std::function<bool(const std::string&)> exists) {
  keywordExists_ = std::move(exists);
}
void frmRTFedit::setStore(std::function<bool(frmRTFedit&)> store) { store_ = std::move(store); }

// Focus is set after the base show so it takes effect. A new entry starts in the keyword field
// with its text selected; an existing one starts in the body with the cursor at the end.
void frmRTFedit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtKeyword_->setReadOnly(!newEntry_);
  if (newEntry_) {
    txtKeyword_->setFocus();
    txtKeyword_->selectAll();
  } else {
    rtfEdit_->setFocus();
    rtfEdit_->moveCursor(QTextCursor::End);
  }
}

// A keyword of spaces alone counts as empty, but the untrimmed text is what the duplicate check
// receives. The duplicate check runs only for new entries, whose keyword can be typed.
void frmRTFedit::confirm() {
  DialogHost& host = hostOr(host_);
  const QString keyword = txtKeyword_->text();
  if (keyword.trimmed().isEmpty()) {
    host.error(this, tr("Položka 'Klíčové slovo' musí být vyplněna"));
    txtKeyword_->setFocus();
    return;
  }
  if (newEntry_ && keywordExists_ && keywordExists_(keyword.toStdString())) {
    host.error(this, tr("Ve slovníku již existuje toto klíčové slovo"));
    txtKeyword_->setFocus();
    txtKeyword_->selectAll();
    return;
  }
  // A refused store keeps the editor open with the text as it is.
  if (store_ && !store_(*this)) return;
  dialogOK_ = true;
  accept();
}

// Cancel from the menu and from the button goes through reject, the same path as Escape and the
// close button.
void frmRTFedit::cancel() { reject(); }

void frmRTFedit::reject() {
  dialogOK_ = false;
  QDialog::reject();
}

// Searches only direct children; the toolbar actions have this dialog as parent, so "Bold" or
// "parCenter" is found when written in the key's exact case.
QAction* frmRTFedit::toolAction(const QString& key) const {
  return findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

// Case-insensitive, as toolbarClick lowercases its keys; any key other than the three attributes
// gives null.
FormatButton* frmRTFedit::formatButton(const QString& key) const {
  const QString k = key.toLower();
  if (k == u"bold") return boldButton_;
  if (k == u"italic") return italicButton_;
  if (k == u"underline") return underlineButton_;
  return nullptr;
}

// Dispatches on the lowercased key, so "Bold" and "bold" act alike; an unknown key changes nothing
// but still resyncs the toolbar.
void frmRTFedit::toolbarClick(const QString& key) {
  const QString k = key.toLower();
  DialogHost& host = hostOr(host_);
  if (k == u"colors") {
    applyColor();
  } else if (k == u"parleft" || k == u"parcenter" || k == u"parright") {
    // The alignment is applied whatever the action's checked state, and syncToolbar then presses
    // the matching button, so clicking a pressed button leaves it pressed.
    rtfEdit_->setAlignment(k == u"parleft"     ? Qt::AlignLeft
                           : k == u"parcenter" ? Qt::AlignHCenter
                                               : Qt::AlignRight);
  } else if (k == u"bold" || k == u"italic" || k == u"underline") {
    toggleAttribute(k);
  } else if (k == u"largefont" || k == u"smallfont") {
    QTextCharFormat f;
    // Fixed sizes, 10 points for large and 8 for small, applied to the selection or to the text
    // typed next.
    f.setFontPointSize(k == u"largefont" ? 10 : 8);
    rtfEdit_->mergeCurrentCharFormat(f);
  } else if (k == u"copy" || k == u"cut") {
    // Copy or cut with nothing selected only beeps.
    if (!rtfEdit_->textCursor().hasSelection()) {
      host.beep();
      return;
    }
    if (k == u"copy") {
      rtfEdit_->copy();
    } else {
      // Cut and paste give the body focus before editing it; copy leaves focus where it is.
      rtfEdit_->setFocus();
      rtfEdit_->cut();
    }
  } else if (k == u"paste") {
    rtfEdit_->setFocus();
    rtfEdit_->paste();
  }
  // Resyncs after every action, including ones that changed nothing.
  syncToolbar();
}

// Decides from the whole selection, not from the button's checked state: kAll turns the attribute
// off, while kNone and kSome turn it on. Example: a half-bold selection gives kSome, so on is true
// and all of it becomes Bold. Only one property is set in f, so the merge leaves the other
// attributes alone. Expects the lowercased key toolbarClick passes.
void frmRTFedit::toggleAttribute(const QString& key) {
  FormatButton* button = formatButton(key);
  const auto has = key == u"bold" ? isBold : key == u"italic" ? isItalic : isUnderlined;
  const Share share = shareOf(rtfEdit_->textCursor(), has);
  // The mixed look is cleared at once; the sync that follows in toolbarClick sets it from the new
  // formatting.
  button->setMixed(false);
  // A partly formatted selection becomes formatted throughout.
  const bool on = share != Share::kAll;
  QTextCharFormat f;
  if (key == u"bold")
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  else if (key == u"italic")
    f.setFontItalic(on);
  else
    f.setFontUnderline(on);
  rtfEdit_->mergeCurrentCharFormat(f);
}

void frmRTFedit::syncToolbar() {
  const QTextCursor cursor = rtfEdit_->textCursor();
  const std::pair<FormatButton*, bool (*)(const QTextCharFormat&)> attributes[] = {
      {boldButton_, isBold}, {italicButton_, isItalic}, {underlineButton_, isUnderlined}};
  // kSome shows the mixed look with the button released; kAll presses the button.
  for (const auto& [button, has] : attributes) {
    const Share share = shareOf(cursor, has);
    button->setMixed(share == Share::kSome);
    button->defaultAction()->setChecked(share == Share::kAll);
  }
  // One alignment for every paragraph of the selection presses its button;
  // a mixed one releases all three.
  QString key;
  const QTextDocument* document = rtfEdit_->document();
  // Compares the blocks from the one holding the selection start to the one holding its end; with
  // no selection both are the cursor's block. Any block that differs from the first clears key,
  // and an empty key, also given by justified text, releases all three buttons.
  QTextBlock block = document->findBlock(cursor.selectionStart());
  const QTextBlock last = document->findBlock(cursor.selectionEnd());
  key = alignmentKey(block.blockFormat().alignment());
  while (block.isValid() && block != last) {
    block = block.next();
    if (block.isValid() && alignmentKey(block.blockFormat().alignment()) != key) key.clear();
  }
  for (QAction* a : alignment_->actions()) a->setChecked(!key.isEmpty() && a->objectName() == key);
}

void frmRTFedit::setColorIndex(int index) {
  // An index whose colour is not valid falls back to kAutoColor.
  colorIndex_ = colorOfIndex(index).isValid() ? index : kAutoColor;
  QAction* a = colorButton_->defaultAction();
  a->setIcon(swatchIcon(appliedColorOfIndex(colorIndex_)));
  a->setToolTip(tr("Barva písma: %1").arg(czechColorNameOfIndex(colorIndex_)));
  // The image key of the colour ("blue", …, "nothing" for Auto).
  colorButton_->setProperty("imageKey", colorNameOfIndex(colorIndex_));
}

// Applies the stored index rather than asking for one, so a plain click on the button repeats the
// last colour.
void frmRTFedit::applyColor() {
  QTextCharFormat f;
  const QColor c = appliedColorOfIndex(colorIndex_);
  // "Auto" gives the text the automatic colour again.
  f.setForeground(c.isValid() ? QBrush(c) : QBrush());
  rtfEdit_->mergeCurrentCharFormat(f);
}

void frmRTFedit::openPalette() {
  // Opens frmColors with its top left at the colour button's bottom left. Only an accepted palette
  // stores the chosen index and applies it through toolbarClick, which also resyncs the toolbar.
  frmColors palette(this);
  palette.adjustSize();
  palette.move(colorButton_->mapToGlobal(QPoint(0, colorButton_->height())));
  hostOr(host_).run(palette);
  if (palette.result() != QDialog::Accepted) return;
  setColorIndex(palette.selectedColor());
  toolbarClick(QStringLiteral("colors"));
}

}  // namespace oru::ui
