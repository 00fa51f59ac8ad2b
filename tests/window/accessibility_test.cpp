// What a screen reader says of each control: its name, and its hint or
// another description.

#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

#include "Unit1.h"

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void everyControlSaysWhatItIs_data();
  void everyControlSaysWhatItIs();
  void everyHintIsAlsoTheDescription();

 private:
  std::unique_ptr<TForm1> form_;
};

namespace {

QString Spoken(QWidget* control, QAccessible::Text text) {
  QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(text) : QString();
}

}  // namespace

void AccessibilityTest::everyControlSaysWhatItIs_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  const auto row = [](const char* control, const char* name, const char* description) {
    QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(name)
                           << QString::fromUtf8(description);
  };
  row("Edit1", "変数の数", "変数の数を入れてください");
  row("Label1", "元1次方程式", "");
  row("StringGrid2", "係数", "係数の表です。行が方程式、列が変数です");
  row("StringGrid1", "定数項", "定数項の表です。行が方程式です");
  row("Label2", "答え", "");
  row("StringGrid3", "答え", "答えが表示されるところです");
  row("SetDefault", "SetDefault", "2元の例題を表に入れます");
  row("Log", "計算過程のログ", "消去法の過程が1行ずつ書き足されます");
  row("Button1", "計算", "連立方程式を解き、答えと計算過程を表示します");
  // Read as a word, not as five full-width letters.
  row("Button2", "Close", "プログラムを終了します");
}

void AccessibilityTest::everyControlSaysWhatItIs() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  QWidget* const widget = form_->findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  QCOMPARE(Spoken(widget, QAccessible::Name), name);
  QCOMPARE(Spoken(widget, QAccessible::Description), description);
}

// A table does not offer its tooltip to a screen reader by itself.
void AccessibilityTest::everyHintIsAlsoTheDescription() {
  for (QWidget* control : form_->findChildren<QWidget*>()) {
    if (control->toolTip().isEmpty()) continue;
    QCOMPARE(Spoken(control, QAccessible::Description), control->toolTip());
  }
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
