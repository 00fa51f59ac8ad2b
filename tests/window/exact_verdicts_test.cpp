// The view's verdicts say what happened, driven through the form: at a
// failure the copies a zero pivot made and the equations left without a
// coefficient, counted as they are (none with one equation); no word on
// digits where no answer was shown; each answer's right digits from its
// exact value (an absolute error at an exact 0); and which lost the digits,
// this method or the system itself.

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

class ExactVerdictsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = window_test::StartForm();
    QVERIFY(form_);
  }
  void cleanup() { form_.reset(); }

  void atTheLastStep_data();
  void atTheLastStep();
  void theCallAtEveryStep_data();
  void theCallAtEveryStep();

 private:
  std::unique_ptr<TForm1> form_;
};

void ExactVerdictsTest::atTheLastStep_data() {
  QTest::addColumn<QStringList>("rows");
  // Parts the help line and the verdict must say, and parts neither may.
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QStringList>("notSaid");
  // The answers table: variable, 64-bit answer, right digits.
  QTest::addColumn<QStringList>("answers");
  QTest::newRow("0 x1 = 5: one equation, nothing copied")
      << QStringList{"5;0"} << QStringList{"式1 は係数がすべて 0", "解がありません"}
      << QStringList{"写し", "失われ", "信用でき", "自分の変数しか残っていません"} << QStringList{};
  QTest::newRow("both members copies at stage 2, two rows zero at the answers")
      << QStringList{"6;1;1;1", "9;1;1;2", "14;1;2;3"}
      << QStringList{"段 2 でピボットが 0 になり、式1、式3 が式2 の写しになりました",
                     "式1、式2 の係数がすべて 0 で、0 でない係数をもつ式は 1 個です",
                     "式1、式2 は係数がすべて 0", "解はちょうど一つ", "失敗したのはこの方法です"}
      << QStringList{"式が一つ失われ", "自分の変数しか残っていません", "信用でき", "一致しません",
                     "15 桁"}
      << QStringList{"x1;失敗;—", "x2;—;—", "x3;—;—"};
  QTest::newRow("seven equations: the copies counted, not named")
      << QStringList{"1;0;1;1;1;1;1;1", "2;1;2;3;1;2;1;1", "3;2;1;1;3;1;2;1", "4;1;3;2;1;1;1;2",
                     "5;3;1;2;2;1;3;1", "6;1;1;3;1;2;2;3", "7;2;2;1;1;3;1;2"}
      << QStringList{"段 1 でピボットが 0 になり、ほかの 6 個の式すべてが式1 の写しになりました"}
      << QStringList{"式が一つ失われ", "式2、式3"} << QStringList{};
  QTest::newRow("an exact 0 answered with a residue: its absolute error")
      << QStringList{"30;7;9;2", "20;4;1;4", "31;7;5;3"}
      << QStringList{"x2 の正確な値は 0 で、桁では測れません: 64 ビットの答え 4.804210519E−17 の"
                     "誤差は絶対値で 4.80e−17 です"}
      << QStringList{"ulp", "桁を失った"}
      << QStringList{"x1;4;15 桁", "x2;4.804210519E−17;正確には 0 (誤差 4.80e−17)", "x3;1;15 桁"};
  QTest::newRow("well conditioned, wrong: the method lost the digits")
      << QStringList{"1;1E-20;1", "2;1;1"}
      << QStringList{"条件数 (1-ノルム): 4", "桁を失ったのはこの方法です",
                     "最も悪いのは x1 で、正しい桁はありません", "式を入れ替えない",
                     "段 1 のピボット 1E−20"}
      << QStringList{"信用でき", "桁を失ったのは連立方程式"}
      << QStringList{"x1;0;0 桁", "x2;1;15 桁"};
  // A tiny first pivot in a system whose condition number (3e4) alone may
  // cost four digits: the answers keep only 4 of the 11 the estimate
  // promises and solve no nearby system (backward error 7e-10).
  QTest::newRow("ill conditioned and worse: both lost the digits")
      << QStringList{"1;1e-8;1;1", "2;1;1.0001;1", "3;1;1;1.0001"}
      << QStringList{"桁を失ったのは連立方程式とこの方法の両方です", "約 11 桁",
                     "正しいのは 4 桁だけ", "式を入れ替えない"}
      << QStringList{"桁を失ったのはこの方法です", "桁を失ったのは連立方程式そのもの"}
      << QStringList{"x1;1.49995001253928;8 桁", "x2;−4999.61063615976;4 桁",
                     "x3;5000.61063614476;4 桁"};
  QTest::newRow("ill conditioned: the system lost the digits")
      << QStringList{"2.28333;1;0.5;0.333333;0.25;0.2", "1.45;0.5;0.333333;0.25;0.2;0.166667",
                     "1.09286;0.333333;0.25;0.2;0.166667;0.142857",
                     "0.884524;0.25;0.2;0.166667;0.142857;0.125",
                     "0.745635;0.2;0.166667;0.142857;0.125;0.111111"}
      << QStringList{"条件数からの前もっての見積もりでは、答えの 15 桁のうち信用できるのは上から約 9 桁",
                     "桁を失ったのは連立方程式そのものです"}
      << QStringList{"この方法です"} << QStringList{};
}

void ExactVerdictsTest::atTheLastStep() {
  QFETCH(QStringList, rows);
  QFETCH(QStringList, said);
  QFETCH(QStringList, notSaid);
  QFETCH(QStringList, answers);
  StepsView* view = window_test::OpenWithExact(*form_, rows);
  QVERIFY(view);
  view->ShowStep(view->StepCount() - 1);
  const QString text =
      Find<QLabel>(*view, "StepHelp")->text() + u'\n' + Find<QLabel>(*view, "ExactVerdict")->text();
  for (const QString& part : said) QVERIFY2(text.contains(part), qPrintable(text));
  for (const QString& part : notSaid) QVERIFY2(!text.contains(part), qPrintable(text));
  const auto& table = *Find<QTableWidget>(*view, "ExactAnswers");
  // Where the answers are many, their digits are the verdict's business.
  if (answers.isEmpty() && table.rowCount() > 3) return;
  QStringList shown;
  for (int r = 0; r < table.rowCount(); ++r) {
    shown << QStringList{table.item(r, 0)->text(), table.item(r, 1)->text(),
                         table.item(r, 6)->text()}
                 .join(u';');
  }
  QCOMPARE(shown, answers);
}

void ExactVerdictsTest::theCallAtEveryStep_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("call");
  QTest::newRow("the method, from the first step on")
      << QStringList{"1;1E-20;1", "2;1;1"}
      << "この計算の答えで最も悪いのは x1 で、正しい桁はありません。桁を失ったのはこの方法です";
  QTest::newRow("nothing lost, nothing to blame") << window_test::kSampleRows << QString();
}

void ExactVerdictsTest::theCallAtEveryStep() {
  QFETCH(QStringList, rows);
  QFETCH(QString, call);
  StepsView* view = window_test::OpenWithExact(*form_, rows);
  QVERIFY(view);
  const auto* verdict = Find<QLabel>(*view, "ExactVerdict");
  for (const std::int64_t step : {std::int64_t{0}, view->StepCount() / 2}) {
    view->ShowStep(step);
    QVERIFY(verdict->isVisibleTo(view));
    QVERIFY2(verdict->text().contains("解はちょうど一つ"), qPrintable(verdict->text()));
    if (call.isEmpty()) {
      QVERIFY2(!verdict->text().contains("桁を失った"), qPrintable(verdict->text()));
    } else {
      QVERIFY2(verdict->text().contains(call), qPrintable(verdict->text()));
    }
  }
}

QTEST_MAIN(ExactVerdictsTest)
#include "exact_verdicts_test.moc"
