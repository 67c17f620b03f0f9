// frmRTFedit: the body's RTF round trip, the toolbar's formats and states,
// the keyword checks and the colour palette.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"
#include "userdict/ui/frm_colors.h"
#include "userdict/ui/frm_rtf_edit.h"
#include "userdict/ui/rtf_edit.h"
#include "userdict/ui/tests/scripted_host.h"

namespace oru::ui::testing {
namespace {

using oru::testing::WidgetTest;

// An entry body as the dictionary frames it: one paragraph of normal text.
std::string entry(const std::string& text) {
  // The empty-text marker sits between the prefix and the text, as in a stored body.
  return getRTFPrefix() + getRTFEmptyText() + text + getRTFSuffix();
}

class EditorTest : public WidgetTest {
 protected:
  // The editor reports errors, beeps and shown dialogs through host, which records them for the
  // assertions.
  EditorTest() : editor(nullptr, &host) {}

  // Selects characters [from, to) of the body.
  void select(int from, int to) {
    QTextCursor c(editor.body()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.body()->setTextCursor(c);
  }
  rtf::Document storedDocument() {
    rtf::Document d;
    EXPECT_TRUE(rtf::read(editor.bodyRtf(), d));
    return d;
  }
  QTextCharFormat formatAt(int position) {
    QTextCursor c(editor.body()->document());
    // QTextCursor::charFormat returns the format of the character before the cursor, so the cursor
    // is placed at position + 1 to read character position.
    c.setPosition(position + 1);
    return c.charFormat();
  }

  ScriptedHost host;
  frmRTFedit editor;
};

TEST_F(EditorTest, BoldWordIsStoredAsBoldInTheFramedRtf) {
  editor.setBodyRtf(entry("ko\\'e8ka m\\'f2ouk\\'e1"));
  editor.setKeyword("kočka");
  editor.modeEdit(false);
  editor.show();
  // Characters 0–5 are the first word, so only that word becomes bold.
  select(0, 5);
  editor.toolAction(QStringLiteral("Bold"))->trigger();
  click(editor, "cmdOK");
  ASSERT_TRUE(editor.dialogOK());

  const std::string stored = editor.bodyRtf();
  // rfind with a start position of 0 finds the prefix only at the very start, which makes this a
  // starts-with check.
  EXPECT_EQ(stored.rfind(getRTFPrefix(), 0), 0u) << stored;
  EXPECT_EQ(stored.substr(stored.size() - getRTFSuffix().size()), getRTFSuffix());
  const rtf::Document d = storedDocument();
  ASSERT_EQ(d.paragraphs.size(), 1u);
  const auto& runs = d.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "kočka");
  EXPECT_TRUE(runs[0].format.bold);
  EXPECT_EQ(runs[1].text, " mňouká");
  EXPECT_FALSE(runs[1].format.bold);
  // The dictionary's font, size and indent survive the editor.
  EXPECT_EQ(runs[0].format.font.family, "Oru Normal");
  // 20 half-points are the 10 pt of RtfEdit's default font.
  EXPECT_EQ(runs[0].format.sizeHalfPoints, 20);
  EXPECT_EQ(d.paragraphs[0].leftIndentTwips, 142);
}

TEST_F(EditorTest, PartlyBoldSelectionShowsTheMixedStateUntilPressed) {
  // Characters 0–2 are bold and 2–5 are not, which the three selections below rely on.
  editor.setBodyRtf(entry("\\b tu\\b0 \\'e8n\\'e9"));
  editor.show();
  FormatButton* bold = editor.formatButton(QStringLiteral("bold"));
  QAction* boldAction = editor.toolAction(QStringLiteral("Bold"));

  select(0, 2);  // all bold
  EXPECT_FALSE(bold->isMixed());
  EXPECT_TRUE(boldAction->isChecked());
  select(2, 5);  // none bold
  EXPECT_FALSE(bold->isMixed());
  EXPECT_FALSE(boldAction->isChecked());
  // The range 1–4 covers one bold and two plain characters, so the button shows the mixed state
  // and the action stays unchecked.
  select(1, 4);  // partly bold
  EXPECT_TRUE(bold->isMixed());
  EXPECT_FALSE(boldAction->isChecked());
  EXPECT_FALSE(editor.formatButton(QStringLiteral("italic"))->isMixed());

  // Pressing the button clears the mixed state and makes the selection bold.
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_FALSE(bold->isMixed());
  EXPECT_TRUE(boldAction->isChecked());
  for (int p = 1; p < 4; ++p) EXPECT_GE(formatAt(p).fontWeight(), QFont::DemiBold) << p;
  // Character 4 lies outside the selection and keeps its normal weight.
  EXPECT_LT(formatAt(4).fontWeight(), QFont::DemiBold);
  // Pressing again takes bold off the whole selection.
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_FALSE(boldAction->isChecked());
  for (int p = 1; p < 4; ++p) EXPECT_LT(formatAt(p).fontWeight(), QFont::DemiBold) << p;
}

TEST_F(EditorTest, SizesAlignmentsAndTheirButtons) {
  // The three paragraphs occupy positions 0–3, 4–7 and 8–13, because each paragraph break counts
  // as one position.
  editor.setBodyRtf(getRTFPrefix() + "\\pard one\\par \\pard two\\par \\pard three" +
                    getRTFSuffix());
  editor.show();
  select(0, 3);
  editor.toolbarClick(QStringLiteral("smallFont"));
  EXPECT_EQ(formatAt(1).fontPointSize(), 8);
  // Keys are matched case-insensitively, so "LARGEFONT" works; it sets 10 pt back after smallFont
  // set 8 pt.
  editor.toolbarClick(QStringLiteral("LARGEFONT"));
  EXPECT_EQ(formatAt(1).fontPointSize(), 10);

  editor.toolbarClick(QStringLiteral("parCenter"));
  EXPECT_TRUE(editor.toolAction(QStringLiteral("parCenter"))->isChecked());
  select(4, 5);
  editor.toolbarClick(QStringLiteral("parRight"));
  // The range 0–6 spans a centred and a right-aligned paragraph, so no alignment button stays
  // checked.
  select(0, 6);  // centred and right-aligned paragraphs: no button pressed
  for (const char* key : {"parLeft", "parCenter", "parRight"})
    EXPECT_FALSE(editor.toolAction(QString::fromLatin1(key))->isChecked()) << key;
  select(9, 10);
  EXPECT_TRUE(editor.toolAction(QStringLiteral("parLeft"))->isChecked());

  const rtf::Document d = storedDocument();
  ASSERT_EQ(d.paragraphs.size(), 3u);
  EXPECT_EQ(d.paragraphs[0].alignment, rtf::Alignment::Center);
  EXPECT_EQ(d.paragraphs[0].runs[0].format.sizeHalfPoints, 20);
  EXPECT_EQ(d.paragraphs[1].alignment, rtf::Alignment::Right);
  EXPECT_EQ(d.paragraphs[2].alignment, rtf::Alignment::Left);
}

TEST_F(EditorTest, KeywordChecksKeepTheEditorOpen) {
  std::vector<std::string> asked;
  // Every keyword the editor asks about is recorded; only "zoo" is reported as existing.
  editor.setKeywordExists([&](const std::string& k) {
    asked.push_back(k);
    return k == "zoo";
  });
  editor.modeEdit(true);
  editor.setKeyword("klíčové slovo");
  editor.show();
  EXPECT_FALSE(editor.keywordField()->isReadOnly());
  EXPECT_TRUE(editor.keywordField()->hasSelectedText());  // ready to be typed over
  EXPECT_EQ(editor.keywordField()->maxLength(), 50);

  // On show the keyword is selected, so typing replaces "klíčové slovo" with "zoo".
  typeText(editor.keywordField(), QStringLiteral("zoo"));
  click(editor, "cmdOK");
  EXPECT_EQ(host.errors, std::vector<std::string>{"Ve slovníku již existuje toto klíčové slovo"});
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(editor.dialogOK());
  EXPECT_EQ(editor.keyword(), "zoo");

  editor.keywordField()->clear();
  click(editor, "cmdOK");
  // The empty keyword is rejected before the existence check runs, which is why asked never
  // contains "".
  EXPECT_EQ(host.errors.back(), "Položka 'Klíčové slovo' musí být vyplněna");
  EXPECT_TRUE(editor.isVisible());

  editor.keywordField()->setText(QStringLiteral("zoologie"));
  click(editor, "cmdOK");
  EXPECT_TRUE(editor.dialogOK());
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(asked, (std::vector<std::string>{"zoo", "zoologie"}));
}

TEST_F(EditorTest, AnExistingEntryKeepsItsKeyword) {
  bool checked = false;
  // The assignment sets checked and returns true, so any call would mark the keyword as existing;
  // an existing entry must not call it at all.
  editor.setKeywordExists([&](const std::string&) { return checked = true; });
  editor.modeEdit(false);
  editor.setKeyword("zoo");
  editor.setBodyRtf(entry("zv\\'ed\\'f8ata"));
  editor.show();
  EXPECT_TRUE(editor.keywordField()->isReadOnly());
  // Position 7 is the end of the seven-character body.
  EXPECT_EQ(editor.body()->textCursor().position(), 7);  // caret at the end of the body
  // The field is read-only, so the typing leaves the keyword at "zoo".
  typeText(editor.keywordField(), QStringLiteral("x"));
  editor.confirm();
  EXPECT_TRUE(editor.dialogOK());
  EXPECT_FALSE(checked);
  EXPECT_EQ(editor.keyword(), "zoo");
}

TEST_F(EditorTest, ARefusedStoreKeepsTheEditorAndItsText) {
  int attempts = 0;
  // The store refuses on the first call and accepts from the second call on.
  editor.setStore([&](frmRTFedit&) { return ++attempts > 1; });
  editor.modeEdit(true);
  editor.setKeyword("nové");
  editor.setBodyRtf(entry("text"));
  editor.show();
  editor.body()->moveCursor(QTextCursor::End);
  typeText(editor.body(), QStringLiteral(" navíc"));
  click(editor, "cmdOK");
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(editor.dialogOK());
  // The refused confirmation keeps the body exactly as typed, so nothing has to be entered again.
  EXPECT_EQ(editor.body()->toPlainText().toStdString(), "text navíc");
  click(editor, "cmdOK");
  EXPECT_TRUE(editor.dialogOK());
  EXPECT_EQ(attempts, 2);
}

TEST_F(EditorTest, StornoAndTheTopicMenu) {
  editor.setKeyword("x");
  editor.show();
  click(editor, "cmdCancel");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_FALSE(editor.dialogOK());
  editor.setKeyword("x");
  editor.show();
  // The topic menu's actions are found by object name and act like "Aktualizovat" and "Storno".
  editor.findChild<QAction*>(QStringLiteral("menuTopicUpdate"))->trigger();
  EXPECT_TRUE(editor.dialogOK());
  editor.show();
  editor.findChild<QAction*>(QStringLiteral("menuTopicCancel"))->trigger();
  EXPECT_FALSE(editor.dialogOK());
}

TEST_F(EditorTest, ToolbarOrderAndTexts) {
  std::vector<std::string> seen;
  for (QAction* a : editor.toolbar()->actions()) {
    if (a->isSeparator()) {
      seen.push_back("|");
      continue;
    }
    // Buttons put in as widgets carry their action.
    QAction* own = a;
    // Buttons added as widgets (the format and colour buttons) carry their name and tooltip on
    // their default action, not on the toolbar's wrapper action.
    if (auto* w = editor.toolbar()->widgetForAction(a)) {
      if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction())
        own = b->defaultAction();
    }
    seen.push_back(own->objectName().toStdString() + "=" + own->toolTip().toStdString());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Copy=Kopírovat", "Cut=Vyjmout", "Paste=Vložit", "|", "Bold=Tučné písmo",
                      "Italic=Šikmé písmo", "Underline=Podtržené písmo", "|",
                      "largeFont=Velké písmo", "smallFont=Malé písmo", "|",
                      "parLeft=Odstavec vlevo", "parCenter=Ostavec uprostřed",
                      "parRight=Odstavec vpravo", "|", "colors=Barva písma: Auto"}));
}

TEST_F(EditorTest, CopyAndCutNeedASelection) {
  editor.setBodyRtf(entry("slovo"));
  editor.show();
  // An empty selection makes copy and cut beep through the host, and the text stays unchanged.
  select(2, 2);
  editor.toolbarClick(QStringLiteral("copy"));
  editor.toolbarClick(QStringLiteral("cut"));
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(editor.body()->toPlainText().toStdString(), "slovo");

  // A formatted selection goes out as RTF and comes back with its format.
  select(0, 2);
  editor.toolbarClick(QStringLiteral("bold"));
  editor.toolbarClick(QStringLiteral("cut"));
  EXPECT_EQ(editor.body()->toPlainText().toStdString(), "ovo");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
  // The plain-text part of the clipboard holds the cut characters "sl".
  EXPECT_EQ(data->text().toStdString(), "sl");
  select(3, 3);
  // Pasting at position 3 appends the cut text, and formatAt(3) confirms that the pasted "s" kept
  // its bold weight.
  editor.toolbarClick(QStringLiteral("paste"));
  EXPECT_EQ(editor.body()->toPlainText().toStdString(), "ovosl");
  EXPECT_GE(formatAt(3).fontWeight(), QFont::DemiBold);
  EXPECT_EQ(host.beeps, 2);
}

TEST_F(EditorTest, BlueFromThePaletteIsPureBlueAndTheButtonAppliesItAgain) {
  editor.setBodyRtf(entry("modr\\'e1 obloha"));
  editor.show();
  select(0, 5);
  // host.then runs the lambda on the next dialog the editor shows through the host, here pressing
  // cell 14 of the palette.
  host.then([](QDialog& d) {
    auto& palette = static_cast<frmColors&>(d);
    // Blue is the seventh swatch of the second row.
    QTest::mousePress(palette.grid(), Qt::LeftButton, {}, palette.grid()->cellCenter(14));
  });
  // The arrow of the colour button opens the palette.
  QTest::mousePress(editor.colorButton(), Qt::LeftButton, {},
                    editor.colorButton()->arrowRect().center());
  EXPECT_EQ(host.shown, std::vector<std::string>{"frmColors"});
  EXPECT_EQ(editor.colorIndex(), 14);
  EXPECT_EQ(editor.colorButton()->property("imageKey").toString().toStdString(), "blue");
  // The text receives the applied colour (0, 0, 255), not the table's (0, 0, 192).
  EXPECT_EQ(formatAt(2).foreground().color(), QColor(0, 0, 255));

  select(6, 12);
  // A click at (4, 4) lies outside the arrow, so the button applies the colour it holds without
  // opening the palette.
  QTest::mouseClick(editor.colorButton(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(host.shown.size(), 1u);  // the button itself does not open the palette
  EXPECT_EQ(formatAt(8).foreground().color(), QColor(0, 0, 255));

  // Blue is colour 1 of the entry's own colour table.
  EXPECT_NE(editor.bodyRtf().find("\\cf1 modr"), std::string::npos) << editor.bodyRtf();

  // "Auto" gives the text its automatic colour back.
  host.then([](QDialog& d) { click(d, "Label1"); });
  select(0, 12);
  editor.openPalette();
  EXPECT_EQ(editor.colorIndex(), kAutoColor);
  EXPECT_EQ(editor.colorButton()->property("imageKey").toString().toStdString(), "nothing");
  // "Auto" removes the foreground brush instead of setting black.
  EXPECT_EQ(formatAt(2).foreground().style(), Qt::NoBrush);
}

TEST_F(EditorTest, Screenshots) {
  editor.modeEdit(true);
  editor.setKeyword("klíčové slovo");
  editor.setBodyRtf(
      entry("\\b ko\\'e8ka\\b0  \\i (f)\\i0  \\cf1 cat\\cf0 , pussy; \\ul kitten\\ulnone "));
  editor.show();
  select(0, 9);
  // Pending layout and paint events are processed so that the screenshot shows the finished
  // window.
  QApplication::processEvents();
  saveScreenshot(editor, "frmRTFedit");

  frmColors palette;
  palette.show();
  QApplication::processEvents();
  saveScreenshot(palette, "frmColors");
}

}  // namespace
}  // namespace oru::ui::testing
