// A calculation's parts belong to it alone: a 計算 while the HTML page of the
// previous one is being written leaves that page whole (the sanitizer build
// catches a page written from freed memory), the exact side never shows one
// system's results beside a calculation that read nothing, and it works out
// nothing that nobody sees: no further than the 64-bit run went, and not
// while the view is closed.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "exact/elimination.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "message_boxes.h"
#include "steps/ExactPanel.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

class CalculationLifetimeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
  }
  void cleanup() { form_.reset(); }

  // The page's progress turns the event loop from its first steps on,
  // before any dialog covers the form; a 計算 queued for then runs under it.
  void calculationDuringHtmlExportLeavesThePageWhole() {
    EnterSystem(8);
    Calculate();
    StepsView& view = OpenView();
    QVERIFY(window_test::WaitForExact(view));
    const std::int64_t steps = view.StepCount();
    EnterSystem(3);
    QTimer::singleShot(0, Find<QPushButton>(*form_, "Button1"), &QPushButton::click);
    const std::optional<QString> page = window_test::SavedPage(view);
    QVERIFY(page);
    const QString& html = *page;
    // The 計算 ran, and the view moved on to it.
    QVERIFY(view.StepCount() < steps);
    // Every step of the eight-variable calculation.
    QVERIFY(html.contains(QStringLiteral("手順 %1 / %1:").arg(steps)));
    QCOMPARE(html.count(QStringLiteral("<section id=")), steps);
  }

  void calculationThatReadNothingShowsNoExactResults_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("cell");
    QTest::newRow("count: x") << "x" << "1";
    QTest::newRow("cell: abc") << "2" << "abc";
  }
  void calculationThatReadNothingShowsNoExactResults() {
    QFETCH(QString, count);
    QFETCH(QString, cell);
    QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
    Calculate();
    StepsView& view = OpenView();
    QVERIFY(window_test::WaitForExact(view));

    window_test::MessageBoxes boxes;
    Find<QLineEdit>(*form_, "Edit1")->setText(count);
    grid::SetText(*Find<QTableWidget>(*form_, "StringGrid2"), 1, 1, cell);
    Calculate();
    QCOMPARE(boxes.Take().size(), 1u);
    // The one step: the reading that failed.
    QCOMPARE(view.StepCount(), 1);
    QTest::qWait(50);
    QVERIFY(!view.Exact().Results());
    QCOMPARE(Find<QLabel>(view, "ExactStatus")->text(),
             QStringLiteral("正確な値: 読み取った連立方程式がありません"));
    const std::optional<QString> page = window_test::SavedPage(view);
    QVERIFY(page);
    const QString& html = *page;
    QVERIFY2(!html.contains(QStringLiteral("解はちょうど一つ")), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("class=\"exact\"")));
  }

  // Stage 1 overflows in 64 bits (del = 1E300 / 1E-10 times a 1); exactly,
  // every stage would go through.
  void exactSideStopsWhereThe64BitRunStopped() {
    window_test::MessageBoxes boxes;
    EnterSystem(3);
    auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
    grid::SetText(coefficients, 1, 1, QStringLiteral("1E300"));
    grid::SetText(coefficients, 1, 2, QStringLiteral("1E-10"));
    Calculate();
    QCOMPARE(boxes.Take().size(), 1u);
    StepsView& view = OpenView();
    QVERIFY(window_test::WaitForExact(view));
    const exact::ReplayStop& stop = view.Exact().Results()->steps.Stop();
    QCOMPARE(stop.end, exact::ReplayEnd::kNotAsked);
    QCOMPARE(stop.stage, 2);
    // The failed step's own values are there.
    QVERIFY(view.Exact().Results()->steps.HasPair(1, 2));
  }

  void closedViewTakesUpTheCalculationWhenShown() {
    StepsView& view = OpenView();
    view.close();
    QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
    Calculate();
    QVERIFY(view.StepCount() > 0);
    QVERIFY(!view.Exact().Calculation().Running());
    OpenView();
    QVERIFY(view.Exact().Calculation().Running());
    QVERIFY(window_test::WaitForExact(view));
    QCOMPARE(view.Exact().Results()->steps.VarCount(), 2);
  }

 private:
  // A system with a dominant diagonal, which the method gets through.
  void EnterSystem(int n) {
    Find<QLineEdit>(*form_, "Edit1")->setText(QString::number(n));
    auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
    auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
    for (int r = 1; r <= n; ++r) {
      grid::SetText(constants, 0, r, QString::number(r));
      for (int c = 1; c <= n; ++c) {
        grid::SetText(coefficients, c, r, c == r ? QString::number(2 * n) : QStringLiteral("1"));
      }
    }
  }

  void Calculate() { QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton); }

  StepsView& OpenView() {
    Find<QShortcut>(*form_, "ShowStepsShortcut")->activated();
    StepsView* view = form_->findChild<StepsView*>(QStringLiteral("StepsView"));
    Q_ASSERT(view);
    return *view;
  }


  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(CalculationLifetimeTest)
#include "calculation_lifetime_test.moc"
