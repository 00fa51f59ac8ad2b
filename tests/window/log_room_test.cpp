// The log's room over a session: ログを消去 from either menu, the setting
// that each calculation starts a new log, and a log that never stays full:
// the latest calculation is always in it whole.

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "log/LogDocument.h"
#include "log/LogPane.h"
#include "message_boxes.h"

using window_test::Find;

class LogRoomTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void clearLogEmptiesItAndLetsItsMemoryGo_data();
  void clearLogEmptiesItAndLetsItsMemoryGo();
  void eachCalculationMayStartANewLog();
  void latestOfTwentyLargeCalculationsIsWhole();
  void scrollBarThumbShowsWhereTheTraceIsAndDrags();

 private:
  // The system of 20 variables with a dominant diagonal.
  void EnterTwenty();
  void ShowForm(qsizetype capacity = kLogCapacity);
  void Calculate() { Find<QPushButton>(*form_, "Button1")->click(); }
  // Chooses an entry of the File menu by its access key, as from the keyboard.
  void ChooseInFileMenu(Qt::Key key);
  LogPane& Log() const { return *Find<LogPane>(*form_, "Log"); }

  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<window_test::MessageBoxes> boxes_;
  std::unique_ptr<TForm1> form_;
};

void LogRoomTest::initTestCase() {
  QCoreApplication::setOrganizationName(QStringLiteral("tavoreth-test"));
  QCoreApplication::setApplicationName(QStringLiteral("log-room-test"));
  QSettings::setDefaultFormat(QSettings::IniFormat);
}

void LogRoomTest::init() {
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  boxes_ = std::make_unique<window_test::MessageBoxes>();
  ShowForm();
}

void LogRoomTest::cleanup() {
  form_.reset();
  QVERIFY(boxes_->Seen().empty());
  boxes_.reset();
  settings_.reset();
}

void LogRoomTest::ShowForm(qsizetype capacity) {
  form_ = std::make_unique<TForm1>(nullptr, capacity);
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void LogRoomTest::ChooseInFileMenu(Qt::Key key) {
  auto& menu = *Find<QMenu>(*form_, "FileMenu");
  QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
  QVERIFY(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
  QTest::keyClick(&menu, key);
  QVERIFY(QTest::qWaitFor([&menu] { return !menu.isVisible(); }));
}

void LogRoomTest::clearLogEmptiesItAndLetsItsMemoryGo_data() {
  QTest::addColumn<bool>("fromTheLog");
  QTest::newRow("the log's own menu") << true;
  QTest::newRow("the File menu") << false;
}

void LogRoomTest::clearLogEmptiesItAndLetsItsMemoryGo() {
  QFETCH(bool, fromTheLog);
  Find<QPushButton>(*form_, "SetDefault")->click();
  Calculate();
  Calculate();
  const LineOrigin first{2, 1};
  QVERIFY(Log().Holds(first));
  if (fromTheLog) {
    QTimer::singleShot(0, this, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      auto* clear = menu->findChild<QAction*>(QStringLiteral("ClearLog"));
      QVERIFY(clear && clear->isEnabled());
      clear->trigger();
      menu->close();
    });
    const QPoint at = Log().viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Log().viewport()->mapToGlobal(at));
    QApplication::sendEvent(Log().viewport(), &event);
  } else {
    ChooseInFileMenu(Qt::Key_E);
  }
  QCOMPARE(window_test::LogText(*form_), QString());
  QCOMPARE(Log().Lines().HeldBytes(), std::size_t{0});
  QVERIFY(!Log().Holds(first));
  // The next calculation's trace is all the log holds, from its first line.
  Calculate();
  QCOMPARE(window_test::LogLines(*form_), window_test::SampleTrace());
}

void LogRoomTest::eachCalculationMayStartANewLog() {
  auto& fresh = *Find<QAction>(*form_, "NewLogEachCalculationAction");
  QVERIFY(fresh.isCheckable());
  QVERIFY(!fresh.isChecked());
  ChooseInFileMenu(Qt::Key_N);
  QVERIFY(fresh.isChecked());
  Find<QPushButton>(*form_, "SetDefault")->click();
  Calculate();
  Calculate();
  QCOMPARE(window_test::LogLines(*form_), window_test::SampleTrace());
  // Kept for the next session, which starts with it on.
  ShowForm();
  QVERIFY(Find<QAction>(*form_, "NewLogEachCalculationAction")->isChecked());
  // Turned off, calculations add to the log again.
  ChooseInFileMenu(Qt::Key_N);
  Find<QPushButton>(*form_, "SetDefault")->click();
  Calculate();
  Calculate();
  QCOMPARE(window_test::LogLines(*form_),
           QStringList{"Log"} + window_test::SampleTrace() + window_test::SampleTrace());
  ShowForm();
  QVERIFY(!Find<QAction>(*form_, "NewLogEachCalculationAction")->isChecked());
}

void LogRoomTest::EnterTwenty() {
  constexpr int n = 20;
  auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
  auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  Find<QLineEdit>(*form_, "Edit1")->setText(QString::number(n));
  for (int r = 1; r <= n; ++r) {
    grid::SetText(constants, 0, r, QString::number(r));
    for (int c = 1; c <= n; ++c) {
      grid::SetText(coefficients, c, r,
                    c == r ? QString::number(2 * n) : "1." + QString::number((c * 7 + r * 3) % 9 + 1));
    }
  }
}

// One trace at N = 20 takes more than half the log: each calculation takes
// the place of the one before, whole, and the store holds about one.
void LogRoomTest::latestOfTwentyLargeCalculationsIsWhole() {
  EnterTwenty();
  Calculate();
  const LogLines& lines = Log().Lines();
  const std::int64_t traced = lines.Count() - 1;
  QVERIFY(traced > 100'000);
  QCOMPARE(lines.Origin(lines.Count() - 1), (LineOrigin{1, traced}));
  const std::size_t held = lines.HeldBytes();
  for (int i = 2; i <= 20; ++i) Calculate();
  // The note that older ones went, then the twentieth calculation's lines,
  // every one, in order.
  QCOMPARE(lines.Count(), 1 + traced);
  QCOMPARE(lines.Text(0), QString::fromUtf8(kLogTrimmedNote.data(), kLogTrimmedNote.size()));
  for (std::int64_t line = 1; line <= traced; ++line) {
    QVERIFY(lines.Origin(line) == (LineOrigin{20, line}));
  }
  QVERIFY(lines.HeldBytes() <= held + (std::size_t{2} << 20));
  QVERIFY(Log().Holds({20, 1}));
}

namespace {

QRect Part(const QScrollBar& bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  option.upsideDown = bar.invertedAppearance();
  option.subControls = QStyle::SC_All;
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

}  // namespace

// At the form's first size the log shows four lines of a 169,000-line trace:
// its scroll bar's thumb is shorter than the groove, at the end where the
// view is, and a drag takes the view up the trace.
void LogRoomTest::scrollBarThumbShowsWhereTheTraceIsAndDrags() {
  EnterTwenty();
  Calculate();
  QVERIFY(Log().Lines().Count() > 150'000);
  QScrollBar& bar = *Log().verticalScrollBar();
  QVERIFY(bar.isVisible());
  const QRect groove = Part(bar, QStyle::SC_ScrollBarGroove);
  QRect thumb = Part(bar, QStyle::SC_ScrollBarSlider);
  QVERIFY2(thumb.height() > 0 && thumb.height() * 2 < groove.height(),
           qPrintable(QStringLiteral("thumb %1 in %2").arg(thumb.height()).arg(groove.height())));
  QCOMPARE(thumb.bottom(), groove.bottom());
  // Dragged to the top: the trace's first line shows.
  QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
  QTest::mouseMove(&bar, QPoint(thumb.center().x(), groove.top()));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(thumb.center().x(), groove.top()));
  QCOMPARE(bar.value(), 0);
  QVERIFY(!Log().CharacterRect(0).isEmpty());
  // Halfway down: about the middle of the trace.
  thumb = Part(bar, QStyle::SC_ScrollBarSlider);
  const QPoint middle(thumb.center().x(), groove.center().y());
  QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
  QTest::mouseMove(&bar, middle);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, middle);
  const double share = double(bar.value()) / bar.maximum();
  QVERIFY2(share > 0.3 && share < 0.7, qPrintable(QString::number(share)));
  const std::int64_t shown = Log().PositionAt(QPoint(10, 10));
  QVERIFY(Log().Lines().LineAt(shown) == bar.value());
}

QTEST_MAIN(LogRoomTest)
#include "log_room_test.moc"
