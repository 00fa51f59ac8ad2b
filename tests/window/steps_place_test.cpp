// Where the steps view puts things: the matrix keeps the step's pivot and
// changed entry in view, columns fit their texts (fractions included), the
// view opens large enough for a whole 5 x 5 system, and it keeps the
// user's place across a new calculation, a close, and a new run.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <memory>
#include <random>

#include "Unit1.h"
#include "form_driver.h"
#include "solver/step_numbering.h"
#include "steps/ExactPanel.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// A random system (fixed seed) of hundredths with a dominant diagonal, so
// that no zero comes up on the way.
QStringList RandomSystem(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> hundredths(-999, 999);
  QStringList rows;
  for (int r = 1; r <= n; ++r) {
    QStringList cells;
    for (int c = 0; c <= n; ++c) {
      cells << QString::number((hundredths(random) + (c == r ? 5000 : 0)) / 100.0, 'g', 6);
    }
    rows << cells.join(u';');
  }
  return rows;
}

bool InView(const QTableView& matrix, const QModelIndex& cell) {
  return matrix.viewport()->rect().contains(matrix.visualRect(cell));
}

// Whether every text of the matrix fits its column and row.
QString FirstCutText(const QTableView& matrix) {
  const QAbstractItemModel& model = *matrix.model();
  QFont bold = matrix.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (int r = 0; r < model.rowCount(); ++r) {
    for (int c = 0; c < model.columnCount(); ++c) {
      const QStringList lines = model.data(model.index(r, c)).toString().split(u'\n');
      for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > matrix.columnWidth(c)) return line;
      }
      if (lines.size() * metrics.height() > matrix.rowHeight(r)) return lines.join(u' ');
    }
  }
  return {};
}

}  // namespace

class StepsPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_test::StartForm();
    QVERIFY(form_);
  }
  void cleanup() { form_.reset(); }

  void matrixKeepsTheStepInView_data();
  void matrixKeepsTheStepInView();
  void columnsFitTheirTexts();
  void opensWithAWholeFiveByFiveInView_data();
  void opensWithAWholeFiveByFiveInView();
  void reopensWhereItWasClosed();
  void remembersBetweenRuns();

 private:
  StepsView* Open(const QStringList& rows) {
    window_test::CalculateRows(*form_, rows);
    return window_test::OpenActiveSteps(*form_);
  }

  void Restart() {
    form_.reset();
    form_ = std::make_unique<TForm1>();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  std::unique_ptr<TForm1> form_;
};

void StepsPlaceTest::matrixKeepsTheStepInView_data() {
  QTest::addColumn<int>("stage");
  QTest::addColumn<int>("member");
  QTest::addColumn<int>("k");
  QTest::newRow("stage 3, member 17, x3") << 3 << 17 << 3;
  QTest::newRow("stage 18, member 2, x20") << 18 << 2 << 20;
  QTest::newRow("stage 20, member 1, x19") << 20 << 1 << 19;
}

void StepsPlaceTest::matrixKeepsTheStepInView() {
  QFETCH(int, stage);
  QFETCH(int, member);
  QFETCH(int, k);
  StepsView* view = Open(RandomSystem(20, 7));
  QVERIFY(view);
  view->resize(520, 420);
  QTest::qWait(10);
  const auto& matrix = *Find<QTableView>(*view, "Matrix");
  const solver::StepNumbering numbering(20);
  view->ShowStep(
      numbering.IndexOf({.kind = solver::StepKind::kUpdate, .i = stage, .member = member, .k = k}));
  const QAbstractItemModel& model = *matrix.model();
  QVERIFY(InView(matrix, model.index(member - 1, k - 1)));
  // Its pivot column is in view too, and the pivot where both fit.
  QVERIFY(matrix.horizontalHeader()->sectionViewportPosition(stage - 1) >= 0);
  QVERIFY(matrix.horizontalHeader()->sectionViewportPosition(stage - 1) <
          matrix.viewport()->width());
  // And the step that finds del shows the divisor and the pivot.
  view->ShowStep(
      numbering.IndexOf({.kind = solver::StepKind::kPair, .i = stage, .member = member}));
  QVERIFY(InView(matrix, model.index(member - 1, stage - 1)));
}

void StepsPlaceTest::columnsFitTheirTexts() {
  StepsView* view = window_test::OpenWithExact(*form_, window_test::kThreeRows);
  QVERIFY(view);
  const auto& matrix = *Find<QTableView>(*view, "Matrix");
  for (std::int64_t step : {0, 13, 32}) {
    view->ShowStep(step);
    QCOMPARE(FirstCutText(matrix), QString());
  }
  // The constant column is on the window as it opens.
  QVERIFY(!matrix.horizontalScrollBar()->isVisible());
  QVERIFY(InView(matrix, matrix.model()->index(2, 3)));
  // Fractions under the 64-bit values get their room.
  Find<QCheckBox>(*view, "ExactInMatrix")->click();
  Find<QCheckBox>(*view, "ExactFractions")->click();
  for (std::int64_t step : {0, 13, 32}) {
    view->ShowStep(step);
    QCOMPARE(FirstCutText(matrix), QString());
  }
}

// On a 1920 x 1080 screen (the test's own), at every step, the exact
// answers' table included.
void StepsPlaceTest::opensWithAWholeFiveByFiveInView_data() {
  QTest::addColumn<bool>("exactInMatrix");
  QTest::addColumn<bool>("openedFirst");
  QTest::newRow("64-bit values") << false << false;
  // Every row two lines high, with the answers' table below at the end.
  QTest::newRow("exact values in the matrix too") << true << false;
  // Opened before there was a calculation to size it for.
  QTest::newRow("opened before the calculation") << true << true;
}

void StepsPlaceTest::opensWithAWholeFiveByFiveInView() {
  QFETCH(bool, exactInMatrix);
  QFETCH(bool, openedFirst);
  // As chosen in an earlier run, before the view first opens.
  QSettings().setValue(QStringLiteral("StepsView/exactInMatrix"), exactInMatrix);
  // In the screen's corner, the form leaves room beside it for the whole
  // view (elsewhere the view would open clear of the form's answers, and
  // smaller).
  form_->move(form_->screen()->availableGeometry().topLeft());
  if (openedFirst) QVERIFY(window_test::OpenActiveSteps(*form_));
  StepsView* view = window_test::OpenWithExact(*form_, RandomSystem(5, 11));
  QVERIFY(view);
  QCOMPARE(Find<QCheckBox>(*view, "ExactInMatrix")->isChecked(), exactInMatrix);
  QVERIFY(view->screen()->availableGeometry().contains(view->frameGeometry()));
  const auto& matrix = *Find<QTableView>(*view, "Matrix");
  for (std::int64_t step = 0; step < view->StepCount(); ++step) {
    view->ShowStep(step);
    QApplication::processEvents();
    QVERIFY2(!matrix.horizontalScrollBar()->isVisible(), qPrintable(QString::number(step)));
    QVERIFY2(!matrix.verticalScrollBar()->isVisible(), qPrintable(QString::number(step)));
    QVERIFY(InView(matrix, matrix.model()->index(4, 5)));
  }
}

void StepsPlaceTest::reopensWhereItWasClosed() {
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  view->ShowStep(17);
  QTest::keyClick(view, Qt::Key_Escape);
  QVERIFY(!view->isVisible());
  QCOMPARE(window_test::OpenActiveSteps(*form_), view);
  QCOMPARE(view->CurrentStep(), 17);
}

void StepsPlaceTest::remembersBetweenRuns() {
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  Find<QComboBox>(*view, "NumberFormat")->setCurrentIndex(2);
  Find<QCheckBox>(*view, "ExactInMatrix")->click();
  view->ShowStep(17);
  view->close();
  // The program ends and starts again, keeping its settings.
  Restart();
  view = Open(window_test::kThreeRows);
  QVERIFY(view);
  QCOMPARE(view->CurrentStep(), 17);
  QCOMPARE(Find<QComboBox>(*view, "NumberFormat")->currentIndex(), 2);
  QVERIFY(Find<QCheckBox>(*view, "ExactInMatrix")->isChecked());
  // On another system it opens at the first step, as the choices were.
  Restart();
  view = Open(window_test::kSampleRows);
  QVERIFY(view);
  QCOMPARE(view->CurrentStep(), 0);
  QCOMPARE(Find<QComboBox>(*view, "NumberFormat")->currentIndex(), 2);
  // The program ends with the view still open.
  view->ShowStep(3);
  Restart();
  view = Open(window_test::kSampleRows);
  QVERIFY(view);
  QCOMPARE(view->CurrentStep(), 3);
}

QTEST_MAIN(StepsPlaceTest)
#include "steps_place_test.moc"
