// The steps view and the log together: "ログで表示" selects a step's first
// trace line in the log, and "ログの行" names only lines the log took when
// it filled up.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "log/LogDocument.h"
#include "log/LogPane.h"
#include "message_boxes.h"
#include "steps/StepsView.h"

using window_test::Find;

class StepsLogTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void showTraceSelectsTheStepsFirstLine_data();
  void showTraceSelectsTheStepsFirstLine();
  void showTraceWaitsForALineTheLogHolds();
  void showTraceFollowsTheLinesWhenOlderOnesGo();
  void linesNamedAreTheOnesTheLogTook_data();
  void linesNamedAreTheOnesTheLogTook();

 private:
  // A window with the sample system entered, the log holding at most
  // `capacity` characters, calculated `times` times.
  void Open(qsizetype capacity, int times);
  StepsView& View();
  // A key typed in the steps view, its window active.
  void PressInView(int key, Qt::KeyboardModifiers modifiers);
  QAccessibleTextInterface& LogText();

  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void StepsLogTest::cleanup() {
  form_.reset();
  boxes_.reset();
}

void StepsLogTest::Open(qsizetype capacity, int times) {
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  form_ = std::make_unique<TForm1>(nullptr, capacity);
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  Find<QPushButton>(*form_, "SetDefault")->click();
  for (int i = 0; i < times; ++i) Find<QPushButton>(*form_, "Button1")->click();
  QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
  QVERIFY(form_->findChild<StepsView*>(QStringLiteral("StepsView")));
}

void StepsLogTest::PressInView(int key, Qt::KeyboardModifiers modifiers) {
  QApplication::setActiveWindow(&View());
  QVERIFY(QTest::qWaitForWindowActive(&View()));
  QTest::keyClick(&View(), static_cast<Qt::Key>(key), modifiers);
}

StepsView& StepsLogTest::View() {
  return *form_->findChild<StepsView*>(QStringLiteral("StepsView"));
}

QAccessibleTextInterface& StepsLogTest::LogText() {
  return *QAccessible::queryAccessibleInterface(Find<QWidget>(*form_, "Log"))->textInterface();
}

void StepsLogTest::showTraceSelectsTheStepsFirstLine_data() {
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("line");  // of the sample's trace, from 1
  QTest::newRow("the first step") << 0 << 1;
  QTest::newRow("an update") << 1 << 2;
  QTest::newRow("the second stage's constant") << 7 << 24;
}

// Below two calculations, so that the line is the latest calculation's and
// not the same line of the one before.
void StepsLogTest::showTraceSelectsTheStepsFirstLine() {
  QFETCH(int, step);
  QFETCH(int, line);
  Open(kLogCapacity, 2);
  View().ShowStep(step);
  auto& button = *Find<QPushButton>(View(), "ShowTrace");
  QVERIFY(button.isEnabled());
  PressInView(Qt::Key_L, Qt::ControlModifier);
  QAccessibleTextInterface& text = LogText();
  int from = 0;
  int to = 0;
  text.selection(0, &from, &to);
  const QStringList trace = window_test::SampleTrace();
  QCOMPARE(text.text(from, to), trace[line - 1]);
  // The log's first line and the first calculation's lines come before it.
  const QStringList before = window_test::LogLines(*form_).mid(0, 1 + trace.size() + line - 1);
  QCOMPARE(from, before.join(u'\n').size() + 1);
  QCOMPARE(text.cursorPosition(), from);
  // Scrolled to where the line shows.
  QVERIFY(!Find<LogPane>(*form_, "Log")->CharacterRect(from).isEmpty());
  // And back: 手順を表示 at that line opens the same step.
  View().ShowStep(step == 0 ? 1 : 0);
  auto& log = *Find<QWidget>(*form_, "Log");
  // Back in the form, the log has the focus.
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QVERIFY(log.hasFocus());
  QTest::keyClick(&log, Qt::Key_T, Qt::ControlModifier);
  QCOMPARE(View().CurrentStep(), step);
}

void StepsLogTest::showTraceWaitsForALineTheLogHolds() {
  Open(kLogCapacity, 1);
  View().ShowStep(1);
  auto& button = *Find<QPushButton>(View(), "ShowTrace");
  QVERIFY(button.isEnabled());
  // The user clears the log: the step's lines are gone.
  auto& log = *Find<QWidget>(*form_, "Log");
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&log, Qt::Key_Delete);
  PressInView(Qt::Key_L, Qt::ControlModifier);
  QVERIFY(!button.isEnabled());
  QCOMPARE(window_test::LogText(*form_), QString());
  // Steps that write no line have nothing to show.
  View().ShowStep(9);
  QVERIFY(!button.isEnabled());
}

// The log has room for one sample trace and the note that older ones went:
// the second calculation takes the first one's place, and ログで表示 finds
// its lines where they are now, right below the note.
void StepsLogTest::showTraceFollowsTheLinesWhenOlderOnesGo() {
  const QStringList trace = window_test::SampleTrace();
  const QString note = QString::fromUtf8(kLogTrimmedNote.data(), kLogTrimmedNote.size());
  const qsizetype capacity = note.size() + trace.join(u'\n').size() + 1;
  Open(capacity, 2);
  QCOMPARE(window_test::LogLines(*form_), QStringList{note} + trace);
  View().ShowStep(7);
  QCOMPARE(Find<QLabel>(View(), "LogLines")->text(), QStringLiteral("ログの行: 24–28 (この計算の中で)"));
  PressInView(Qt::Key_L, Qt::ControlModifier);
  QAccessibleTextInterface& text = LogText();
  int from = 0;
  int to = 0;
  text.selection(0, &from, &to);
  QCOMPARE(text.text(from, to), trace[23]);
  QCOMPARE(from, int(note.size() + 1 + trace.mid(0, 23).join(u'\n').size() + 1));
}

void StepsLogTest::linesNamedAreTheOnesTheLogTook_data() {
  QTest::addColumn<int>("calculations");
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("lines");
  QTest::addColumn<bool>("shown");
  // The log has room for its first line and three trace lines.
  QTest::newRow("all in the log") << 1 << 0 << "ログの行: 1 (この計算の中で)" << true;
  QTest::newRow("cut after its first two lines")
      << 1 << 1 << "ログの行: 2–3 (この計算の中で。4–5 行目はログが一杯で書いていません)" << true;
  QTest::newRow("after the cut")
      << 1 << 7 << "ログの行: なし (この計算の 24–28 行目はログが一杯で書いていません)" << false;
  // The one before gives way: the next calculation's lines are in the log.
  QTest::newRow("a calculation after the log was full")
      << 2 << 0 << "ログの行: 1 (この計算の中で)" << true;
  QTest::newRow("its lines after the room it got")
      << 2 << 7 << "ログの行: なし (この計算の 24–28 行目はログが一杯で書いていません)" << false;
  QTest::newRow("a step that writes none") << 1 << 9 << "ログの行: なし" << false;
}

void StepsLogTest::linesNamedAreTheOnesTheLogTook() {
  QFETCH(int, calculations);
  QFETCH(int, step);
  QFETCH(QString, lines);
  QFETCH(bool, shown);
  const QStringList trace = window_test::SampleTrace();
  const qsizetype capacity = 3 + trace[0].size() + trace[1].size() + trace[2].size() + 3;
  Open(capacity, calculations);
  View().ShowStep(step);
  QCOMPARE(Find<QLabel>(View(), "LogLines")->text(), lines);
  QCOMPARE(Find<QPushButton>(View(), "ShowTrace")->isEnabled(), shown);
}

QTEST_MAIN(StepsLogTest)
#include "steps_log_test.moc"
