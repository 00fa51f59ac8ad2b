// The steps view through the accessibility interfaces a screen reader uses:
// the view is a window, every label reads as the text shown, the number
// format list is named by what it is, the slider counts from 1, and each
// move is announced with the exact side's verdicts, never with the text of
// an earlier calculation.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "message_boxes.h"
#include "steps/ExactPanel.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

namespace {

// The 3 x 3 Hilbert matrix typed as 15-digit decimals: 1-norm condition
// number about 748, so the last two of the 15 digits shown may be wrong.
const QStringList kHilbert = {"1;1;0.5;0.333333333333333", "1;0.5;0.333333333333333;0.25",
                              "1;0.333333333333333;0.25;0.2"};
// Two equations one ulp of 1 apart: condition number about 1.8E16.
const QStringList kNearlySingular = {"2;1;1", "2.0000000000000002;1;1.0000000000000002"};

// Every name, description and value of the visible accessible objects at
// and below `node`, but the legend's fixed words.
void CollectTexts(QAccessibleInterface* node, QStringList& texts) {
  if (!node || node->state().invisible) return;
  if (node->object() && node->object()->objectName() == QLatin1String("Legend")) return;
  for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
    const QString text = node->text(kind);
    if (!text.isEmpty()) texts << text;
  }
  for (int i = 0; i < node->childCount(); ++i) CollectTexts(node->child(i), texts);
}

}  // namespace

class StepsScreenReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { form_.reset(); }

  void theViewIsAWindowAndItsLabelsReadAsShown();
  void formatListAndSliderSayWhatTheyAre();
  void eachMoveIsAnnouncedWithItsVerdicts_data();
  void eachMoveIsAnnouncedWithItsVerdicts();
  void nothingOfAnEarlierFailureAfterACalculationWithoutSteps();

 private:
  StepsView* Open(const QStringList& rows) { return window_test::OpenWithExact(*form_, rows); }
  static QAccessibleInterface* Interface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  }
  // What the view last gave a screen reader to say (the offscreen platform
  // has no accessibility bus to carry the alert's events).
  static QString Heard(StepsView& view) {
    return Interface(Find<QLabel>(view, "Announcement"))->text(QAccessible::Name);
  }

  std::unique_ptr<TForm1> form_;
};

void StepsScreenReaderTest::init() {
  form_ = window_test::StartForm();
  QVERIFY(form_);
}

void StepsScreenReaderTest::theViewIsAWindowAndItsLabelsReadAsShown() {
  StepsView* view = Open(window_test::kIdentityRows);
  QVERIFY(view);
  QCOMPARE(Interface(view)->role(), QAccessible::Window);
  QCOMPARE(Interface(view)->text(QAccessible::Name), QStringLiteral("計算の手順"));
  for (const char* name : {"StepTitle", "Operation", "LogLines", "FailureExplanation",
                           "ExactStatus", "ExactVerdict"}) {
    const auto* label = Find<QLabel>(*view, name);
    QVERIFY2(!label->text().isEmpty(), name);
    QCOMPARE(Interface(const_cast<QLabel*>(label))->text(QAccessible::Name), label->text());
  }
}

void StepsScreenReaderTest::formatListAndSliderSayWhatTheyAre() {
  StepsView* view = Open(window_test::kSampleRows);
  QVERIFY(view);
  QAccessibleInterface* list = Interface(Find<QComboBox>(*view, "NumberFormat"));
  QCOMPARE(list->role(), QAccessible::ComboBox);
  QCOMPARE(list->text(QAccessible::Name), QStringLiteral("数の表し方"));
  QCOMPARE(list->text(QAccessible::Value), QStringLiteral("ログと同じ (15 桁)"));
  QAccessibleValueInterface* slider =
      Interface(Find<QSlider>(*view, "StepSlider"))->valueInterface();
  QVERIFY(slider);
  QCOMPARE(slider->minimumValue().toInt(), 1);
  QCOMPARE(slider->maximumValue().toInt(), 10);
  QCOMPARE(slider->currentValue().toInt(), 1);
  QTest::keyClick(view, Qt::Key_End);
  QCOMPARE(slider->currentValue().toInt(), 10);
  QVERIFY(Heard(*view).startsWith(QStringLiteral("手順 10 / 10")));
}

void StepsScreenReaderTest::eachMoveIsAnnouncedWithItsVerdicts_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QStringList>("heard");
  QTest::newRow("sample: the first update")
      << window_test::kSampleRows << 0 << int(Qt::Key_Right)
      << QStringList{"手順 2 / 10", "式2 ← 式1 − del × 式2", "式2 の x1: 前 −0.3", "正確には 0"};
  QTest::newRow("sample: back to where del is found")
      << window_test::kSampleRows << 1 << int(Qt::Key_Left)
      << QStringList{"del が決まりました。行列はまだ変わりません。del は正確には"};
  QTest::newRow("sample: the last answer")
      << window_test::kSampleRows << 0 << int(Qt::Key_End)
      << QStringList{"答え x2", "1 個は、表示された 15 桁が正確な解と一致しません"};
  QTest::newRow("Hilbert: the last answer")
      << kHilbert << 0 << int(Qt::Key_End) << QStringList{"信用できるのは上から約 13 桁"};
  QTest::newRow("nearly singular: the last answer")
      << kNearlySingular << 0 << int(Qt::Key_End) << QStringList{"信用できる桁はありません"};
}

void StepsScreenReaderTest::eachMoveIsAnnouncedWithItsVerdicts() {
  QFETCH(QStringList, rows);
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(QStringList, heard);
  StepsView* view = Open(rows);
  QVERIFY(view);
  view->ShowStep(from);
  QTest::keyClick(view, static_cast<Qt::Key>(key));
  // An alert that a screen reader sees appear, not a hidden label renamed.
  QAccessibleInterface* alert = Interface(Find<QLabel>(*view, "Announcement"));
  QCOMPARE(alert->role(), QAccessible::AlertMessage);
  QVERIFY(!alert->state().invisible);
  const QString spoken = Heard(*view);
  for (const QString& part : heard) QVERIFY2(spoken.contains(part), qPrintable(spoken));
  QVERIFY2(!spoken.contains(QStringLiteral("。。")), qPrintable(spoken));
}

void StepsScreenReaderTest::nothingOfAnEarlierFailureAfterACalculationWithoutSteps() {
  StepsView* view = Open(window_test::kIdentityRows);
  QVERIFY(view);
  QVERIFY(Heard(*view).contains(QStringLiteral("失敗したのはこの方法です")));
  // A count of 0 reads nothing: a calculation without steps.
  Find<QLineEdit>(*form_, "Edit1")->setText(QStringLiteral("0"));
  Find<QPushButton>(*form_, "Button1")->click();
  QCOMPARE(Heard(*view), QStringLiteral("この計算には手順がありません"));
  QStringList texts;
  CollectTexts(Interface(view), texts);
  for (const QString& text : texts) {
    for (const char* earlier : {"失敗", "0 で割", "ちょうど一つ", "式2"}) {
      QVERIFY2(!text.contains(QString::fromUtf8(earlier)), qPrintable(text));
    }
  }
}

QTEST_MAIN(StepsScreenReaderTest)
#include "steps_screen_reader_test.moc"
