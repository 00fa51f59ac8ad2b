// The exact side at a failed step, driven through the form: it says what
// the exact calculation found there whenever it got there, names the
// stored system's solution where there is exactly one (found another way),
// tells a system without a solution from one with infinitely many by the
// augmented matrix's rank, and marks a divisor that only rounding made 0.

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "form_driver.h"
#include "steps/ExactPanel.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// x1 + 2.6683333333333334 x2 = 1, 3 x1 + 8.005 x2 = 2: stage 1 leaves
// equation 2's coefficient of x2 at 0 in 64 bits, where exactly it is a
// tiny negative number; the answer x2 then divides by that 0.
const QStringList kRoundedToZero = {"1;1;2.6683333333333334", "2;3;8.005"};

}  // namespace

class ExactFailuresTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_test::StartForm();
    QVERIFY(form_);
  }
  void cleanup() { form_.reset(); }

  void atTheFailedStep_data();
  void atTheFailedStep();
  void aDivisorThatRoundingMadeZeroIsMarked();

 private:
  std::unique_ptr<TForm1> form_;
};

void ExactFailuresTest::atTheFailedStep_data() {
  QTest::addColumn<QStringList>("rows");
  // Parts of the exact change and of the verdict, and what the verdict must
  // not say.
  QTest::addColumn<QString>("change");
  QTest::addColumn<QStringList>("verdict");
  QTest::addColumn<QString>("notSaid");
  // The answers table: variable, 64-bit answer, exact answer, fraction.
  QTest::addColumn<QStringList>("answers");
  // The status: how far the exact side went.
  QTest::addColumn<QString>("status");
  QTest::newRow("identity: the method fails, the solution is (1, 1)")
      << window_test::kIdentityRows << "正確に計算しても、ここで 0 で割ることになります。"
      << QStringList{"解はちょうど一つ", "この方法によるものではありません", "x1 = 1、x2 = 1。",
                     "失敗したのはこの方法です"}
      << "届いていません" << QStringList{"x1;—;1;1", "x2;—;1;1"}
      << "正確な値: 段 1、式2 まで計算済み (丸めなし)。正確に計算してもそこで 0 で割ることになる"
         "ため、その先はありません";
  QTest::newRow("rounding made the answer's divisor 0")
      << kRoundedToZero << "正確には、この方法の x2 の答えは "
      << QStringList{"解はちょうど一つ",
                     "x1 = 6008552502850138 (6.00855250285014E15)、x2 = −2251799813685248",
                     "正確に計算すれば、ここで失敗はしません", "丸めのためです"}
      << "届いていません"
      << QStringList{"x1;6.00479950316066E15;6.00855250285014E15;6008552502850138",
                     "x2;失敗;−2.25179981368525E15;−2251799813685248"}
      << "正確な値: 計算済み (丸めなし)";
  QTest::newRow("overflow in del: only the range of a double")
      << QStringList{"1;1E300;1", "1;1E-300;1"} << "正確には del = 1E600 です"
      << QStringList{"解はちょうど一つ", "正確に計算すれば、ここで失敗はしません",
                     "double の範囲を超えたため"}
      << "届いていません" << QStringList{"x1;—;0;0", "x2;—;1;1"}
      << "正確な値: 64 ビットの計算が止まった段 1 まで計算済み (丸めなし)";
  QTest::newRow("0 x1 = 5 has no solution")
      << QStringList{"5;0"} << "正確に計算しても、ここで 0 で割ることになります。"
      << QStringList{"解がありません", "拡大係数行列の階数 1"} << "定まらず" << QStringList{}
      << "正確な値: x1 の答えまで計算済み (丸めなし)。正確に計算してもそこで 0 で割ることになる"
         "ため、その先はありません";
  QTest::newRow("0 x1 = 0 has infinitely many")
      << QStringList{"0;0"} << "正確に計算しても、ここで 0 で割ることになります。"
      << QStringList{"無数にあります"} << "解がありません" << QStringList{}
      << "正確な値: x1 の答えまで計算済み (丸めなし)。正確に計算してもそこで 0 で割ることになる"
         "ため、その先はありません";
}

void ExactFailuresTest::atTheFailedStep() {
  QFETCH(QStringList, rows);
  QFETCH(QString, change);
  QFETCH(QStringList, verdict);
  QFETCH(QString, notSaid);
  QFETCH(QStringList, answers);
  StepsView* view = window_test::OpenWithExact(*form_, rows);
  QVERIFY(view);
  QVERIFY(view->Current().failure);
  const QString changed = Find<QLabel>(*view, "ExactChange")->text();
  QVERIFY2(changed.contains(change), qPrintable(changed));
  const QString said = Find<QLabel>(*view, "ExactVerdict")->text();
  for (const QString& part : verdict) QVERIFY2(said.contains(part), qPrintable(said));
  QVERIFY2(!said.contains(notSaid) && !changed.contains(notSaid), qPrintable(said));
  const auto& table = *Find<QTableWidget>(*view, "ExactAnswers");
  QStringList shown;
  for (int r = 0; r < table.rowCount(); ++r) {
    shown << QStringList{table.item(r, 0)->text(), table.item(r, 1)->text(),
                         table.item(r, 2)->text(), table.item(r, 5)->text()}
                 .join(u';');
  }
  QCOMPARE(shown, answers);
  QTEST(Find<QLabel>(*view, "ExactStatus")->text(), "status");
}

void ExactFailuresTest::aDivisorThatRoundingMadeZeroIsMarked() {
  StepsView* view = window_test::OpenWithExact(*form_, kRoundedToZero);
  QVERIFY(view);
  const QAbstractItemModel& model = *Find<QTableView>(*view, "Matrix")->model();
  // Where stage 1 makes it 0, and at the answer that divides by it.
  for (const int step : {2, static_cast<int>(view->StepCount()) - 1}) {
    view->ShowStep(step);
    const QModelIndex cell = model.index(1, 1);
    QCOMPARE(model.data(cell).toString(), QStringLiteral("0"));
    QVERIFY2(model.data(cell, Qt::AccessibleDescriptionRole)
                 .toString()
                 .contains(QStringLiteral("正確には 0 ではない (丸めで 0 になった)")),
             qPrintable(QString::number(step)));
    QVERIFY(model.data(cell, Qt::ToolTipRole).toString().contains(QStringLiteral("正確には −")));
    // Not so the zeros that are exactly 0.
    QVERIFY(!model.data(model.index(0, 1), Qt::AccessibleDescriptionRole)
                 .toString()
                 .contains(QStringLiteral("丸めで 0")));
  }
  // The saved page marks it too, in its legend and in the cell, both in the
  // matrix it holds and in the data its script draws from.
  const std::optional<QString> page = window_test::SavedPage(*view);
  QVERIFY(page);
  QVERIFY(page->contains(
      QStringLiteral("<span class=\"rounded\">丸めで 0 (正確には 0 でない)</span>")));
  QVERIFY2(
      page->contains(QStringLiteral(
          "<td data-cell=\"4\" class=\"rounded\" title=\"丸めで 0 (正確には 0 でない)\">0</td>")),
      qPrintable(page->left(3000)));
  QVERIFY(page->contains(QStringLiteral("[4,\"0\",2")));
}

QTEST_MAIN(ExactFailuresTest)
#include "exact_failures_test.moc"
