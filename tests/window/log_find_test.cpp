// Find in the log: what matches (case and width folded, in the line's own
// positions), and the find bar driven by its keys over a calculated trace.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "log/LogPane.h"
#include "log/LogSearch.h"
#include "message_boxes.h"

using window_test::Find;

namespace {

// Writes the matches as "start-end" pairs joined by spaces, in the order the search reports them,
// so that one string comparison checks count, order and positions; no match gives an empty string.
// asUtf8 chooses which form of LogSearch::Each is run.
QString Matches(const LogSearch& search, const QString& line, bool asUtf8) {
  QStringList found;
  const auto note = [&found](qsizetype s, qsizetype e) { found << QStringLiteral("%1-%2").arg(s).arg(e); };
  if (asUtf8) {
    // The view passed on only points into these bytes, so they are kept in a local. The length
    // beside it counts UTF-16 units, not bytes: "a😀b" is 4 units but 6 bytes.
    const QByteArray bytes = line.toUtf8();
    search.Each(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                line.size(), note);
  } else {
    search.Each(line, note);
  }
  return found.join(u' ');
}

}  // namespace

class LogFindTest : public QObject {
  Q_OBJECT

 private slots:
  void matches_data();
  void matches();
  void keysFindInTheTrace();
  void findsWhileTheLogIsEdited();
  void matchStaysInViewAboveTheBar();
  void barFollowsTheWindowsSize();

 private:
  // Kept out of the slots, since Qt Test would run a private slot as a test of its own.
  void Calculate(TForm1& form);
};

void LogFindTest::Calculate(TForm1& form) {
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // Both clicks are handled before click() returns, so callers can read the finished trace as soon
  // as this helper is done.
  Find<QPushButton>(form, "SetDefault")->click();
  Find<QPushButton>(form, "Button1")->click();
  Find<QWidget>(form, "Log")->setFocus();
}

namespace {

// Whether the viewport draws some of the rectangle in find's colour.
bool DrawnAsFound(QWidget& viewport, QRect rect) {
  // The rectangle is in the viewport's coordinates, as is the grabbed image. One pixel of the
  // colour is enough, because the glyph covers part of its background. QRect's bottom and right
  // are inclusive, hence <= in the loops.
  const QImage image = viewport.grab().toImage();
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixelColor(x, y) == QColor(0xff, 0xe0, 0x66)) return true;
    }
  }
  return false;
}

}  // namespace

// The end of a pair is exclusive: "pivot" at the start of the line is 0-5. matches() runs each row
// twice, over UTF-8 and over UTF-16.
void LogFindTest::matches_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("sought");
  QTest::addColumn<QString>("found");  // start-end in UTF-16 units of the line
  QTest::newRow("case") << "pivot:1,del:-3.3" << "PIVOT" << "0-5";
  // The search goes on at the end of a match, not one character after its start: after 0-2 comes
  // 2-4, and the single "a" left is too short.
  QTest::newRow("every match, none overlapping") << "aaaaa" << "aa" << "0-2 2-4";
  QTest::newRow("full width sought in ASCII") << "x del*keisuu" << "ＤＥＬ＊" << "2-6";
  QTest::newRow("ASCII sought in full width") << "行 ＤＥＬ＝１ と" << "del=1" << "2-7";
  // Width is folded but the kind of kana is not: hiragana finds neither katakana spelling.
  QTest::newRow("half-width kana with its voiced mark") << "ｶﾞｸ ガク" << "がく" << "";
  // The half-width word takes three units, as its voiced mark is a character of its own, so 0-3;
  // the full-width one after the space takes two, 4-6.
  QTest::newRow("half-width kana, one sought as the other") << "ｶﾞｸ ガク" << "ガク" << "0-3 4-6";
  // An accented letter does not count as its bare one, so only the second word matches.
  QTest::newRow("no match inside a character's fold") << "été ete" << "ete" << "4-7";
  // The first letter is two units here, so the match is four units long although the sought text
  // has three.
  QTest::newRow("accented, precomposed or not") << "e\u0301t\u00e9" << "\u00e9t\u00e9" << "0-4";
  // The emoji takes units 1 and 2, which puts "b" at 3.
  QTest::newRow("after a pair of surrogates") << "a😀b" << "B" << "3-4";
  QTest::newRow("Japanese") << "一列終了" << "終了" << "2-4";
  QTest::newRow("not there") << "pivot" << "pivots" << "";
  // An empty search text matches nowhere, rather than at every position.
  QTest::newRow("nothing sought") << "pivot" << "" << "";
}

void LogFindTest::matches() {
  QFETCH(QString, line);
  QFETCH(QString, sought);
  QFETCH(QString, found);
  const LogSearch search(sought);
  QCOMPARE(Matches(search, line, true), found);
  QCOMPARE(Matches(search, line, false), found);
}

void LogFindTest::keysFindInTheTrace() {
  window_test::MessageBoxes boxes;
  TForm1 form;
  Calculate(form);
  auto& log = *Find<LogPane>(form, "Log");
  const QString text = window_test::LogText(form);
  const qsizetype count = text.count(QStringLiteral("del*"), Qt::CaseInsensitive);
  QVERIFY(count > 2);
  auto& bar = *Find<QWidget>(form, "LogFindBar");
  auto& sought = *Find<QLineEdit>(form, "LogFindText");
  auto& shown = *Find<QLabel>(form, "LogFindCount");
  auto& note = *Find<QLabel>(form, "LogFindNote");
  for (const char* name : {"LogFindPrevious", "LogFindNext", "LogFindClose"}) {
    QVERIFY2(Find<QToolButton>(form, name), name);
  }
  QVERIFY(!bar.isVisible());
  QTest::keyClick(&log, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(bar.isVisible());
  QVERIFY(sought.hasFocus());
  QTest::keyClicks(&sought, QStringLiteral("DEL*"));
  QAccessibleTextInterface& log_text =
      *QAccessible::queryAccessibleInterface(&log)->textInterface();
  const auto selected = [&log_text] {
    int from = 0;
    int to = 0;
    log_text.selection(0, &from, &to);
    return from;
  };
  const qsizetype first = text.indexOf(QStringLiteral("del*"), 0, Qt::CaseInsensitive);
  const qsizetype second = text.indexOf(QStringLiteral("del*"), first + 1, Qt::CaseInsensitive);
  const qsizetype last = text.lastIndexOf(QStringLiteral("del*"), -1, Qt::CaseInsensitive);
  QCOMPARE(shown.text(), QStringLiteral("1 / %1 件").arg(count));
  QCOMPARE(selected(), first);
  // Typed with the caret at the end, after the calculation: the search went
  // round the end, and says so for every key typed.
  QCOMPARE(note.text(), QStringLiteral("先頭から続けました"));
  QTest::keyClick(&sought, Qt::Key_F3);
  QCOMPARE(shown.text(), QStringLiteral("2 / %1 件").arg(count));
  QCOMPARE(selected(), second);
  QTest::keyClick(&sought, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(selected(), first);
  QVERIFY(note.text().isEmpty());
  // Before the first: round the start to the last.
  QTest::keyClick(&sought, Qt::Key_Return, Qt::ShiftModifier);
  QCOMPARE(shown.text(), QStringLiteral("%1 / %1 件").arg(count));
  QCOMPARE(selected(), last);
  QCOMPARE(note.text(), QStringLiteral("末尾から続けました"));
  // From the log itself F3 goes on, round the end.
  QTest::keyClick(&sought, Qt::Key_Escape);
  QVERIFY(!bar.isVisible());
  QVERIFY(log.hasFocus());
  QTest::keyClick(&log, Qt::Key_F3);
  QVERIFY(bar.isVisible());
  QCOMPARE(selected(), first);
  QCOMPARE(note.text(), QStringLiteral("先頭から続けました"));
  // What is not there.
  QTest::keyClick(&log, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(&sought, QStringLiteral("zzz"));
  QCOMPARE(shown.text(), QStringLiteral("見つかりません"));
  // The other matches on screen are drawn as found, the selected one as
  // selected.
  sought.clear();
  QTest::keyClicks(&sought, QStringLiteral("3"));
  const qsizetype selectedAt = selected();
  QRect other;
  for (qsizetype at = text.indexOf(u'3', selectedAt + 1); at >= 0 && other.isEmpty();
       at = text.indexOf(u'3', at + 1)) {
    other = log.CharacterRect(at);
  }
  QVERIFY(!other.isEmpty());
  QVERIFY(DrawnAsFound(*log.viewport(), other));
  QVERIFY(!DrawnAsFound(*log.viewport(), log.CharacterRect(selectedAt)));
  QTest::keyClick(&sought, Qt::Key_Escape);
  QVERIFY(!DrawnAsFound(*log.viewport(), other));
}

// Once the user has typed into the log, find searches the edited text and
// marks the matches on screen in it.
void LogFindTest::findsWhileTheLogIsEdited() {
  window_test::MessageBoxes boxes;
  TForm1 form;
  Calculate(form);
  auto& log = *Find<LogPane>(form, "Log");
  QTest::keyClick(&log, Qt::Key_Home, Qt::ControlModifier);
  // Full-width text comes from an input method.
  QInputMethodEvent typed;
  typed.setCommitString(QStringLiteral("ＤＥＬ＊ "));
  QApplication::sendEvent(&log, &typed);
  QVERIFY(window_test::LogText(form).startsWith(QStringLiteral("ＤＥＬ＊ ")));
  const QString text = window_test::LogText(form);
  const qsizetype count = text.count(QStringLiteral("del*"), Qt::CaseInsensitive);
  QTest::keyClick(&log, Qt::Key_F, Qt::ControlModifier);
  auto& sought = *Find<QLineEdit>(form, "LogFindText");
  QVERIFY(sought.hasFocus());
  QTest::keyClicks(&sought, QStringLiteral("del*"));
  // The typed full-width text is the first match; the caret is after it.
  QCOMPARE(Find<QLabel>(form, "LogFindCount")->text(), QStringLiteral("2 / %1 件").arg(count + 1));
  QTest::keyClick(&sought, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(Find<QLabel>(form, "LogFindCount")->text(), QStringLiteral("1 / %1 件").arg(count + 1));
  QCOMPARE(log.TextRange(log.AnchorPosition(), log.CaretPosition()), QStringLiteral("ＤＥＬ＊"));
  QTest::keyClick(&sought, Qt::Key_Escape);
}

// At the form's first size the log is a few lines high: the bar takes the
// room below them, and every match found is scrolled into the lines above
// the bar, whole.
void LogFindTest::matchStaysInViewAboveTheBar() {
  window_test::MessageBoxes boxes;
  TForm1 form;
  Calculate(form);
  auto& log = *Find<LogPane>(form, "Log");
  const QString text = window_test::LogText(form);
  const QSize lines = log.viewport()->size();
  const QRect placed = log.geometry();
  QTest::keyClick(&log, Qt::Key_F, Qt::ControlModifier);
  auto& bar = *Find<QWidget>(form, "LogFindBar");
  auto& sought = *Find<QLineEdit>(form, "LogFindText");
  QVERIFY(bar.height() <= sought.sizeHint().height());
  // The bar goes below the text, in the room the window leaves there: the
  // log keeps every line it showed, and covers no other control.
  QCOMPARE(log.viewport()->size(), lines);
  QVERIFY(form.rect().contains(log.geometry()));
  for (const QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != &log && other->isVisible() && !other->isWindow()) {
      QVERIFY2(!other->geometry().intersects(log.geometry()), qPrintable(other->objectName()));
    }
  }
  QTest::keyClicks(&sought, QStringLiteral("oya"));
  const qsizetype count = text.count(QStringLiteral("oya"));
  QVERIFY(count > 4);
  const QRect above(log.viewport()->mapTo(&log, QPoint(0, 0)), log.viewport()->size());
  QVERIFY(above.bottom() < bar.geometry().top());
  for (qsizetype at = text.indexOf(QStringLiteral("oya")); at >= 0;
       at = text.indexOf(QStringLiteral("oya"), at + 1)) {
    const QRect match = log.CharacterRect(at);
    QVERIFY2(!match.isEmpty() && log.viewport()->rect().contains(match),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6 high")
                            .arg(at)
                            .arg(match.x())
                            .arg(match.y())
                            .arg(match.width())
                            .arg(match.height())
                            .arg(log.viewport()->height())));
    QTest::keyClick(&sought, Qt::Key_F3);
  }
  QTest::keyClick(&sought, Qt::Key_Escape);
  QCOMPARE(log.geometry(), placed);
  QCOMPARE(log.viewport()->size(), lines);
}

// Made larger and smaller again while the bar is open, the window places
// the log anew: the bar stays below its lines, the lines as many as the log
// shows at that size without the bar.
void LogFindTest::barFollowsTheWindowsSize() {
  window_test::MessageBoxes boxes;
  TForm1 form;
  Calculate(form);
  auto& log = *Find<LogPane>(form, "Log");
  const QSize start = form.size();
  const QSize larger = start + QSize(100, 120);
  form.resize(larger);
  QTRY_COMPARE(form.size(), larger);
  const QSize lines = log.viewport()->size();
  form.resize(start);
  QTRY_COMPARE(form.size(), start);
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_F, Qt::ControlModifier);
  auto& bar = *Find<QWidget>(form, "LogFindBar");
  QVERIFY(bar.isVisible());
  form.resize(larger);
  QTRY_COMPARE(form.size(), larger);
  QCOMPARE(log.viewport()->size(), lines);
  const QRect text(log.viewport()->mapTo(&form, QPoint(0, 0)), lines);
  QVERIFY(text.bottom() < bar.mapTo(&form, QPoint(0, 0)).y());
  QVERIFY(form.rect().contains(log.geometry()));
  QTest::keyClick(&bar, Qt::Key_Escape);
  QCOMPARE(log.viewport()->size(), lines);
}

// The include after it is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
QTEST_MAIN(LogFindTest)
#include "log_find_test.moc"
