// What the steps view explains to a student where it happens: the help line
// on this method's update against the textbook's, on a zero pivot's copy
// and the failure it leads to, on the answer steps; the pivot and del's
// divisor marked as cells; a legend for every colour the matrix uses; the
// tool tips for the 64-bit significand and for ulps.

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "steps/ExactPanel.h"
#include "steps/Legend.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// Solvable (x1 = 1, x2 = 1), but the first pivot is 0, so the failure comes from the method and
// not from the system.
const QStringList kZeroPivot = {"1;0;1", "2;1;1"};

}  // namespace

class StepsExplanationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row, so no row sees a view or
  // settings left by another. A failed check here skips the test itself.
  void init() {
    form_ = window_test::StartForm();
    QVERIFY(form_);
  }
  // The view is found as a child of the form, so it goes too; a StepsView pointer must not outlive
  // its test.
  void cleanup() { form_.reset(); }

  void helpLineSaysWhatTheStepDoes_data();
  void helpLineSaysWhatTheStepDoes();
  void pivotAndDivisorAreMarkedAsCells();
  void legendExplainsEveryColourShown();
  void toolTipsExplainTheTerms();

 private:
  // Null when the view did not open or its exact values did not come in time.
  StepsView* Open(const QStringList& rows) { return window_test::OpenWithExact(*form_, rows); }

  std::unique_ptr<TForm1> form_;
};

void StepsExplanationsTest::helpLineSaysWhatTheStepDoes_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<QStringList>("said");
  // With del = 1 ÷ -0.3, about -3.33, 式1 − del × 式2 equals the textbook's row times −del, about
  // 3.33. That is the factor the last phrase looks for.
  QTest::newRow("sample: an update, against the textbook's")
      << window_test::kSampleRows << 1
      << QStringList{"式2 ← 式1 − del × 式2", "教科書の 式2 ← 式2 − (a(2,1) ÷ a(1,1)) × 式1",
                     "−del 倍"};
  // Here del = 0 ÷ 1 = 0, so 式1 − 0 × 式2 is just 式1. Both rows then say x2 = 1, and x1 can no
  // longer be found.
  QTest::newRow("zero pivot: the member becomes a copy")
      << kZeroPivot << 0
      << QStringList{"式2 は式1 の写し", "式2 のもとの情報はここで失われ", "0 で割って失敗します"};
  // Step numbers count from 0 and depend on how many equations there are, so changing a system's
  // size means choosing its steps anew.
  QTest::newRow("zero pivot: the failure points back to it")
      << kZeroPivot << 8
      << QStringList{"答えの手順", "この失敗のもと: 段 1 でピボットが 0 になり、式2 が式1 の写し"};
  QTest::newRow("sample: an answer step")
      << window_test::kSampleRows << 8
      << QStringList{"定数項の列には", "答えの入った行はもう式ではありません"};
}

void StepsExplanationsTest::helpLineSaysWhatTheStepDoes() {
  QFETCH(QStringList, rows);
  QFETCH(int, step);
  QFETCH(QStringList, said);
  StepsView* view = Open(rows);
  QVERIFY(view);
  view->ShowStep(step);
  const auto* help = Find<QLabel>(*view, "StepHelp");
  QVERIFY(help->isVisibleTo(view));
  // Looks for phrases, not the whole text, so other wording may change freely; a failure prints
  // the full help line.
  for (const QString& part : said) QVERIFY2(help->text().contains(part), qPrintable(help->text()));
}

void StepsExplanationsTest::pivotAndDivisorAreMarkedAsCells() {
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  // Reads the description given to screen readers, so the marks are checked without relying on
  // colour. Rows and columns count from 0 here: (1, 1) is a22 and (2, 1) is a32.
  const auto marks = [&](int row, int column) {
    return model.data(model.index(row, column), Qt::AccessibleDescriptionRole).toString();
  };
  // Stage 2, member 3 begins: del = a22 ÷ a32.
  view->ShowStep(15);
  QVERIFY(marks(1, 1).contains(QStringLiteral("ピボット")));
  QVERIFY(marks(2, 1).contains(QStringLiteral("del の割る数")));
  QVERIFY(model.data(model.index(1, 1), Qt::ToolTipRole).toString().contains("式2 の x2 の係数"));
  // Neighbours in the pivot's column and row stay unmarked, which a mark spread over a whole line
  // would break.
  QVERIFY(marks(0, 1).isEmpty());
  QVERIFY(marks(1, 0).isEmpty());
  // After its first update the divisor's cell holds a new value.
  view->ShowStep(16);
  QVERIFY(marks(1, 1).contains(QStringLiteral("ピボット")));
  QVERIFY(!marks(2, 1).contains(QStringLiteral("割る数")));
}

void StepsExplanationsTest::legendExplainsEveryColourShown() {
  StepsView* view = Open(window_test::kSampleRows);
  QVERIFY(view);
  // Taken once, before any step is shown, so this one list has to cover the colours of the whole
  // run.
  const QList<QColor> explained = Find<Legend>(*view, "Legend")->Colours();
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  for (std::int64_t step = 0; step < view->StepCount(); ++step) {
    view->ShowStep(step);
    for (int r = 0; r < model.rowCount(); ++r) {
      for (int c = 0; c < model.columnCount(); ++c) {
        const QVariant shade = model.data(model.index(r, c), Qt::BackgroundRole);
        // A cell without a background of its own has nothing to explain.
        if (shade.isNull()) continue;
        QVERIFY2(explained.contains(shade.value<QBrush>().color()),
                 qPrintable(QStringLiteral("step %1 cell %2,%3").arg(step).arg(r).arg(c)));
      }
    }
  }
  // A colour listed without words would pass the loop above, so the labels are checked too.
  for (const QLabel* entry : Find<Legend>(*view, "Legend")->findChildren<QLabel*>()) {
    QVERIFY(!entry->text().isEmpty());
  }
}

void StepsExplanationsTest::toolTipsExplainTheTerms() {
  StepsView* view = Open(window_test::kSampleRows);
  QVERIFY(view);
  // An update step, so that there is a change for the two labels to describe.
  view->ShowStep(1);
  QVERIFY(Find<QLabel>(*view, "Change")->toolTip().contains(QStringLiteral("64 ビットの仮数")));
  const auto* exact = Find<QLabel>(*view, "ExactChange");
  QVERIFY(exact->text().contains(QStringLiteral("ulp")));
  QVERIFY(
      exact->toolTip().contains(QStringLiteral("ulp: 正確な値のところで隣り合う double の間隔")));
}

QTEST_MAIN(StepsExplanationsTest)
#include "steps_explanations_test.moc"
