// The steps view's exact side, driven through the form: the residue of the
// sample stands out beside its exact 0, the answers come with the exact
// solution and the condition number, a failure is put down to the method or
// the system, the copies carry the exact values; and the worker behind it
// is cancelled, replaced by a new calculation, and dropped with the window
// while it runs.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#ifdef TAVORETH_PRINTING
#include <QPrinter>
#endif
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "message_boxes.h"
#include "pdf_text.h"
#include "log/LogPane.h"
#include "steps/CalculationRecord.h"
#include "steps/ExactPanel.h"
#include "random_system.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// Controls over a stored system's values, so that a large system is
// calculated without typing it or writing its trace.
class StoreControls final : public solver::Controls {
 public:
  explicit StoreControls(const solver::EquationStore& store) : store_(store) {}
  std::string CountText() override { return std::to_string(store_.VarCount); }
  std::string ConstantCell(int row) override { return Text(store_.oya[row]); }
  std::string CoefficientCell(int column, int row) override {
    return Text(store_.keisuu[column][row]);
  }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  // Hundredths, exactly as the random system was read.
  static std::string Text(double value) {
    return std::to_string(static_cast<long long>(value * 100 + (value < 0 ? -0.5 : 0.5))) + "E-2";
  }
  const solver::EquationStore& store_;
};

SharedRecord RecordOf(LogPane& log, const solver::EquationStore& store) {
  auto record = std::make_shared<CalculationRecord>(log);
  StoreControls controls(store);
  solver::EquationStore calculated;
  try {
    solver::Calculate(calculated, controls, record->Checkpoints());
  } catch (const runtime::Failure&) {
  }
  return record;
}

}  // namespace

class ExactViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_test::ForgetStepsSettings();
    form_ = std::make_unique<TForm1>();
    form_->show();
  }
  void cleanup() { form_.reset(); }

  void sampleResidueStandsOutBesideItsExactZero() {
    StepsView& view = CalculateSample();
    QVERIFY(window_test::WaitForExact(view));
    view.ShowStep(1);  // the update of x1 in equation 2
    const QAbstractItemModel& model = *Find<QTableView>(view, "Matrix")->model();
    const QModelIndex residue = model.index(1, 0);
    QCOMPARE(model.data(residue, Qt::DisplayRole).toString(),
             QStringLiteral("-7.37257477290143E-18"));
    QVERIFY(model.data(residue, Qt::AccessibleDescriptionRole).toString().contains("丸めの残り"));
    QVERIFY(model.data(residue, Qt::ToolTipRole).toString().contains("正確には 0"));
    QVERIFY(Find<QLabel>(view, "ExactChange")->text().contains("正確には 0"));
    QVERIFY(Find<QLabel>(view, "Announcement")->text().contains("正確には 0"));
    // Still 0 exactly at the next update, where it is not the changed entry.
    view.ShowStep(2);
    QVERIFY(model.data(model.index(1, 0), Qt::BackgroundRole) !=
            model.data(model.index(0, 0), Qt::BackgroundRole));
    QVERIFY(model.data(model.index(1, 0), Qt::AccessibleDescriptionRole)
                .toString()
                .contains("丸めの残り"));
    // On request, every entry with its exact value beneath.
    Find<QCheckBox>(view, "ExactInMatrix")->click();
    Find<QCheckBox>(view, "ExactFractions")->click();
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("-0.2\n= -3602879701896397/18014398509481984"));
    QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(),
             QStringLiteral("-7.37257477290143E-18\n= 0"));
    // The LaTeX copy writes the exact values as the view shows them.
    Find<QPushButton>(view, "CopyLatex")->click();
    const QString latex = QApplication::clipboard()->text();
    QVERIFY2(latex.contains(
                 "\\colorbox[RGB]{221,235,247}{$-\\frac{3602879701896397}{18014398509481984}$}"),
             qPrintable(latex));
    // Both matrices, fractions and all, compile without running past the margin.
    const window_test::CompiledLatex tex = window_test::CompileLatex(latex);
    if (tex.ran) {
      QVERIFY2(tex.compiled, tex.log.right(3000).constData());
      QVERIFY(!tex.log.contains("Overfull"));
      if (!tex.text.isEmpty()) QVERIFY(tex.text.contains("Exact values (no rounding)"));
    }
  }

  void answersBesideTheExactSolution() {
    StepsView& view = CalculateSample();
    QVERIFY(window_test::WaitForExact(view));
    view.ShowStep(view.StepCount() - 1);
    const QTableWidget& answers = *Find<QTableWidget>(view, "ExactAnswers");
    QCOMPARE(answers.rowCount(), 2);
    QCOMPARE(answers.item(0, 1)->text(), QStringLiteral("0.872340425531915"));
    QCOMPARE(answers.item(0, 2)->text(), QStringLiteral("0.872340425531915"));
    // The stored system's x2 is 0.86170212765957446...: the 64-bit answer
    // is one unit off in the 15th digit.
    QCOMPARE(answers.item(1, 1)->text(), QStringLiteral("0.861702127659575"));
    QCOMPARE(answers.item(1, 2)->text(), QStringLiteral("0.861702127659574"));
    const QString verdict = Find<QLabel>(view, "ExactVerdict")->text();
    QVERIFY2(verdict.contains("解はちょうど一つ"), qPrintable(verdict));
    QVERIFY2(verdict.contains("条件数 (1-ノルム): 1.79787234042553"), qPrintable(verdict));
    QVERIFY(!verdict.contains("信用できる"));
    QVERIFY2(verdict.contains("1 個は、表示された 15 桁が正確な解と一致しません"),
             qPrintable(verdict));

    Find<QPushButton>(view, "CopyLatex")->click();
    const QString latex = QApplication::clipboard()->text();
    QVERIFY(latex.contains("正確な値 (丸めなし)"));
    // 式2's x1 is exactly 0 in both matrices, and a residue in the 64-bit one.
    QCOMPARE(latex.count("\\colorbox[RGB]{217,198,242}{$-7.37257477290143 \\times 10^{-18}$}"), 1);

    const std::optional<QString> page = window_test::SavedPage(view);
    QVERIFY(page);
    const QString& html = *page;
    // The residue of 式2's x1 after its update (cell 3) is marked in the
    // data the page draws that step's matrix from.
    QVERIFY(html.contains("[3,\"-7.37257477290143E-18\",1"));
    QVERIFY(html.contains("<th>正確な解</th>"));

#ifdef TAVORETH_PRINTING
    // The printout has the answers beside the exact solution too.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("steps.pdf"));
    QVERIFY(view.PrintTo(printer));
    const std::optional<QString> read = window_test::PdfText(printer.outputFileName());
    if (!read) QSKIP("pdftotext is not installed (poppler-utils)");
    const QString& text = *read;
    QVERIFY2(text.contains("x2: 64 ビットの答え 0.861702127659575、正確な解 0.861702127659574"),
             qPrintable(text.right(1500)));
#endif
  }

  void identityFailsForTheMethodNotTheSystem() {
    window_test::MessageBoxes boxes;
    auto& constants = *Find<QTableWidget>(*form_, "StringGrid1");
    auto& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
    grid::SetText(constants, 0, 1, "1");
    grid::SetText(constants, 0, 2, "2");
    grid::SetText(coefficients, 1, 1, "1");
    grid::SetText(coefficients, 2, 1, "0");
    grid::SetText(coefficients, 1, 2, "0");
    grid::SetText(coefficients, 2, 2, "1");
    QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
    QCOMPARE(boxes.Take().size(), 1u);
    StepsView& view = OpenView();
    QVERIFY(window_test::WaitForExact(view));
    const QString verdict = Find<QLabel>(view, "ExactVerdict")->text();
    QVERIFY2(verdict.contains("失敗したのはこの方法です"), qPrintable(verdict));
    QVERIFY(verdict.contains("解はちょうど一つ"));
  }

  void cancelMidWayAndStartAgain() {
    StepsView& view = OpenView();
    view.ShowRecord(RecordOf(Log(), testing_support::RandomSystem(70, 1)), 0);
    ExactPanel& exact = view.Exact();
    QSignalSpy progressed(&exact.Calculation(), &ExactCalculation::progressed);
    QVERIFY(Find<QProgressBar>(view, "ExactProgress")->isVisibleTo(&view));
    QVERIFY(progressed.wait(20000));
    QSignalSpy finished(&exact.Calculation(), &ExactCalculation::finished);
    Find<QPushButton>(view, "ExactCancel")->click();
    QVERIFY(finished.wait(20000));
    QVERIFY(!exact.Results());
    QCOMPARE(Find<QLabel>(view, "ExactStatus")->text(),
             QStringLiteral("正確な値の計算を中止しました"));
    auto* restart = Find<QPushButton>(view, "ExactRestart");
    QVERIFY(restart->isVisibleTo(&view));
    restart->click();
    QVERIFY(exact.Calculation().Running());
  }

  void newCalculationWhileOneRuns() {
    StepsView& view = OpenView();
    view.ShowRecord(RecordOf(Log(), testing_support::RandomSystem(70, 2)), 0);
    QSignalSpy progressed(&view.Exact().Calculation(), &ExactCalculation::progressed);
    QVERIFY(progressed.wait(20000));
    // 計算 with the sample: the view follows it and so does the exact side.
    QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
    QVERIFY(window_test::WaitForExact(view));
    QCOMPARE(view.Exact().Results()->steps.VarCount(), 2);
  }

  // A closed view holds no exact results (the worker empties the slot);
  // shown again, it works them out anew.
  void closedViewLetsGoOfTheExactResults() {
    StepsView& view = CalculateSample();
    QVERIFY(window_test::WaitForExact(view));
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!view.isVisible());
    // The results the view read are those the slot holds, emptied in place.
    QTRY_VERIFY_WITH_TIMEOUT(!view.Exact().Results(), 20000);
    OpenView();
    QVERIFY(view.isVisible());
    QVERIFY(window_test::WaitForExact(view));
    QCOMPARE(view.Exact().Results()->steps.VarCount(), 2);
  }

  void windowClosedWhileItRuns() {
    StepsView& view = OpenView();
    view.ShowRecord(RecordOf(Log(), testing_support::RandomSystem(70, 3)), 0);
    QSignalSpy progressed(&view.Exact().Calculation(), &ExactCalculation::progressed);
    QVERIFY(progressed.wait(20000));
    form_->close();
    form_.reset();
    QTest::qWait(50);
  }

 private:
  LogPane& Log() { return *Find<LogPane>(*form_, "Log"); }

  StepsView& OpenView() {
    Find<QShortcut>(*form_, "ShowStepsShortcut")->activated();
    StepsView* view = form_->findChild<StepsView*>(QStringLiteral("StepsView"));
    Q_ASSERT(view);
    return *view;
  }

  StepsView& CalculateSample() {
    QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
    return OpenView();
  }


  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(ExactViewTest)
#include "exact_view_test.moc"
