// Why the answers are wrong, at the steps view's answers step: the
// textbook's answers beside this method's, who lost the digits, where one
// answer's error came from, and the button to the step that cost it most.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "form_driver.h"
#include "steps/ErrorMap.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

class DiagnosisViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = window_test::StartForm(); }
  void cleanup() { form_.reset(); }

  // Without exchanges the divisor 1e-20 leaves x1 = 0; with them, 1.
  void tinyPivotShowsTheTextbookAndTheCostliestRounding() {
    StepsView* view = window_test::OpenWithExact(*form_, {"1;1e-20;1", "2;1;1"});
    QVERIFY(view);
    view->ShowStep(view->StepCount() - 1);
    auto* panel = Find<QWidget>(*view, "DiagnosisPanel");
    QVERIFY(panel->isVisible());
    // Folded until asked for, so that the matrix keeps its room.
    QVERIFY(!Find<QWidget>(*view, "DiagnosisDetails")->isVisible());
    QTest::mouseClick(Find<QPushButton>(*view, "DiagnosisUnfold"), Qt::LeftButton);
    QVERIFY(Find<QWidget>(*view, "DiagnosisDetails")->isVisible());
    const QTableWidget& methods = *Find<QTableWidget>(*view, "DiagnosisMethods");
    QCOMPARE(methods.rowCount(), 2);
    const QStringList x1 = {"x1", "0", "0 桁", "1", "15 桁"};
    for (int c = 0; c < x1.size(); ++c) QCOMPARE(methods.item(0, c)->text(), x1[c]);
    const QString lost_by = Find<QLabel>(*view, "DiagnosisLostBy")->text();
    QVERIFY2(lost_by.contains("桁を失わせたのはこの方法です"), qPrintable(lost_by));
    QVERIFY2(lost_by.contains("後退誤差 0.25"), qPrintable(lost_by));
    const QString attribution = Find<QLabel>(*view, "DiagnosisAttribution")->text();
    QVERIFY2(attribution.contains("真の誤差 -1、丸めそれぞれの一次の影響の和 -1"),
             qPrintable(attribution));
    const QListWidget& roundings = *Find<QListWidget>(*view, "DiagnosisRoundings");
    QCOMPARE(roundings.count(), 2);
    QCOMPARE(roundings.item(0)->text(),
             QStringLiteral("段 1、式 2 の定数項 (局所誤差 2e-20、影響 -2)"));
    QCOMPARE(roundings.item(1)->text(),
             QStringLiteral("段 1、式 2 の x2 の係数 (局所誤差 1e-20、影響 1)"));
    QVERIFY2(attribution.contains("段 1: 15 桁"), qPrintable(attribution));
    // The picture opens at the costliest rounding's stage.
    QCOMPARE(Find<QSpinBox>(*view, "DiagnosisStage")->value(), 1);
    QVERIFY2(Find<ErrorMap>(*view, "ErrorMap")->Summary().contains("式 2 の定数項"),
             qPrintable(Find<ErrorMap>(*view, "ErrorMap")->Summary()));

    // Stage 1's constant update of equation 2 is step 3 (pair, x1, x2, constant).
    QTest::mouseClick(Find<QPushButton>(*view, "DiagnosisCostliest"), Qt::LeftButton);
    QCOMPARE(view->CurrentStep(), 3);
    QVERIFY(!panel->isVisible());
    // Back at the answers, Enter on the second rounding goes to x2's update, step 2.
    view->ShowStep(view->StepCount() - 1);
    auto* list = Find<QListWidget>(*view, "DiagnosisRoundings");
    list->setFocus();
    // ↓ moves in the list, not to the next step.
    const std::int64_t answers_step = view->CurrentStep();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(view->CurrentStep(), answers_step);
    QCOMPARE(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(view->CurrentStep(), 2);
  }

  // The handout carries the same at the last answer: both methods and the
  // rounding that cost x1.
  void handoutSaysWhyToo() {
    StepsView* view = window_test::OpenWithExact(*form_, {"1;1e-20;1", "2;1;1"});
    QVERIFY(view);
    view->ShowStep(view->StepCount() - 1);
    const std::optional<QString> page = window_test::SavedPage(*view);
    QVERIFY(page);
    QVERIFY2(page->contains("x1: この方法 0 (正しい桁 0 桁)、教科書の方法 1 (正しい桁 15 桁)"),
             qPrintable(*page));
    QVERIFY(page->contains("桁を失わせたのはこの方法です"));
    QVERIFY(page->contains("段 1、式 2 の定数項 (局所誤差 2e-20、影響 -2)"));
  }

  // The identity fails at once without exchanges; at the failed step the
  // textbook's answers show what exchanges give.
  void failedCalculationShowsWhatExchangesGive() {
    StepsView* view = window_test::OpenWithExact(*form_, window_test::kIdentityRows);
    QVERIFY(view);
    view->ShowStep(view->StepCount() - 1);
    QVERIFY(Find<QWidget>(*view, "DiagnosisPanel")->isVisible());
    const QTableWidget& methods = *Find<QTableWidget>(*view, "DiagnosisMethods");
    QCOMPARE(methods.rowCount(), 2);
    const QStringList x1 = {"x1", "—", "—", "1", "15 桁"};
    for (int c = 0; c < x1.size(); ++c) QCOMPARE(methods.item(0, c)->text(), x1[c]);
    QVERIFY(Find<QLabel>(*view, "DiagnosisAttribution")->text().contains("最後まで進まなかった"));
    QVERIFY(!Find<QPushButton>(*view, "DiagnosisCostliest")->isEnabled());
    const std::optional<QString> page = window_test::SavedPage(*view);
    QVERIFY(page);
    QVERIFY2(page->contains("x2: この方法 — (正しい桁 —)、教科書の方法 1 (正しい桁 15 桁)"),
             qPrintable(*page));
  }

  void sampleKeepsItsDigits() {
    StepsView* view = window_test::OpenWithExact(*form_, window_test::kSampleRows);
    QVERIFY(view);
    view->ShowStep(view->StepCount() - 1);
    const QString lost_by = Find<QLabel>(*view, "DiagnosisLostBy")->text();
    QVERIFY2(lost_by.contains("最後の桁が丸めで一つ違うだけ"), qPrintable(lost_by));
    const QString figures = Find<QLabel>(*view, "DiagnosisFigures")->text();
    // This method scales equations by -del: its entries grow to 47/3.
    QVERIFY2(figures.contains("増大率 15.7"), qPrintable(figures));
  }

  // Stage 2's divisor is -2^-51 / 3 exactly, a third off in 64 bits: x2's
  // error is no sum of single roundings, and no step is offered as its cause.
  void divisorMadeTinySaysBeyondFirstOrder() {
    StepsView* view = window_test::OpenWithExact(*form_, {"1;1;1", "2;3;3.0000000000000004"});
    QVERIFY(view);
    view->ShowStep(view->StepCount() - 1);
    Find<QComboBox>(*view, "DiagnosisAnswer")->setCurrentIndex(1);
    const QString attribution = Find<QLabel>(*view, "DiagnosisAttribution")->text();
    QVERIFY2(attribution.contains("一次近似を超えています"), qPrintable(attribution));
    QVERIFY2(
        attribution.contains("正確な値から最も離れた割る数: 段 2 のピボット (式 2 の x2 の係数)"),
        qPrintable(attribution));
    QVERIFY(!Find<QPushButton>(*view, "DiagnosisCostliest")->isEnabled());
    QVERIFY(!Find<QListWidget>(*view, "DiagnosisRoundings")->isVisible());
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(DiagnosisViewTest)
#include "diagnosis_view_test.moc"
