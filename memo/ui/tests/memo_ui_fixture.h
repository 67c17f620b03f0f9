// The fixture of the Zoruvur window tests: a real store in a scratch
// directory, bodies written as RTF, and the widget test application.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "memo/memo_store.h"
#include "richtext/rtf.h"
#include "richtext/ui/tests/qt_test_app.h"
#include "testsupport/scratch_dir.h"

namespace oru::testing {

// One RTF paragraph per line of text.
inline std::string rtfBody(const std::string& text) { return rtf::write(rtf::fromPlainText(text)); }

// The plain text of an RTF body.
inline std::string plainBody(const std::string& rtf) { return rtf::rtfToPlainText(rtf); }

// Types text into widget key by key; unlike QTest::keyClicks, any character.
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

class MemoUiTest : public ScratchDirTest {
 protected:
  MemoUiTest() : store_(memoPathIn(dir().string())) { testApp(); }

  // Stores an entry (marked for printing, as memoAdd stores it) and returns
  // its Id.
  int64_t add(const std::string& keyword, const std::string& body,
              const std::string& dict = "Anglicko-český") {
    int64_t id = 0;
    EXPECT_EQ(store_.add(keyword, rtfBody(body), dict, &id), MemoStatus::kOk);
    return id;
  }

  // The stored rows in keyword order.
  std::vector<MemoRow> stored(bool validOnly = false) const {
    std::vector<MemoRow> rows;
    EXPECT_EQ(store_.list(validOnly, rows), MemoStatus::kOk);
    return rows;
  }

  // Saves a picture of widget beside the test binaries, for looking at.
  static void saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(ORU_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QPixmap picture = widget.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + name));
  }

  MemoStore store_;
};

}  // namespace oru::testing
