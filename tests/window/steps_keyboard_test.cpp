// The steps view by keyboard alone: Tab runs through every control and out
// of the matrix again, Escape closes, the go-to fields and the number format
// have mnemonics, Enter in a go-to field goes, and a format chosen with the
// mouse leaves the keys moving the steps.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "message_boxes.h"
#include "steps/StepsView.h"
#include "steps_driver.h"

using window_test::Find;

class StepsKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { form_.reset(); }

  void tabRunsThroughEveryControl();
  void escapeCloses();
  void mnemonicsReachTheirFields_data();
  void mnemonicsReachTheirFields();
  void enterInAGoToFieldGoes_data();
  void enterInAGoToFieldGoes();
  void formatChosenWithTheMouseLeavesTheKeysMoving();

 private:
  StepsView* Open(const QStringList& rows) {
    window_test::CalculateRows(*form_, rows);
    return window_test::OpenActiveSteps(*form_);
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  std::unique_ptr<TForm1> form_;
};

void StepsKeyboardTest::init() {
  form_ = window_test::StartForm();
  QVERIFY(form_);
}

void StepsKeyboardTest::tabRunsThroughEveryControl() {
  // At the last answer, with the exact answers' table in view too.
  StepsView* view = window_test::OpenWithExact(*form_, window_test::kThreeRows);
  QVERIFY(view);
  QTest::keyClick(view, Qt::Key_End);
  auto* matrix = Find<QTableView>(*view, "Matrix");
  matrix->setFocus();
  const QModelIndex before = matrix->currentIndex();
  // Tab leaves the matrix at once, and every control the user needs comes
  // before the focus is back in it.
  QSet<QString> reached;
  for (int presses = 0; presses < 60; ++presses) {
    Press(Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (focus == matrix) break;
    reached << focus->objectName();
  }
  QCOMPARE(QApplication::focusWidget(), matrix);
  QCOMPARE(matrix->currentIndex(), before);
  for (const char* name :
       {"ExactInMatrix", "ExactAnswers", "FirstStep", "NextStep", "LastStep", "StepSlider",
        "StageField", "MemberField", "GoTo", "NumberFormat", "CopyTsv", "CopyLatex"}) {
    QVERIFY2(reached.contains(QLatin1String(name)), name);
  }
  // Shift+Tab leaves it the other way, and Ctrl+Tab leaves it too.
  Press(Qt::Key_Backtab);
  QVERIFY(QApplication::focusWidget() != matrix);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), matrix);
  Press(Qt::Key_Tab, Qt::ControlModifier);
  QVERIFY(QApplication::focusWidget() != matrix);
  QCOMPARE(matrix->currentIndex(), before);
}

void StepsKeyboardTest::escapeCloses() {
  StepsView* view = Open(window_test::kSampleRows);
  QVERIFY(view);
  Find<QTableView>(*view, "Matrix")->setFocus();
  Press(Qt::Key_Escape);
  QVERIFY(!view->isVisible());
  QVERIFY(form_->isVisible());
}

void StepsKeyboardTest::mnemonicsReachTheirFields_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("field");
  QTest::newRow("Alt+D: 段") << int(Qt::Key_D) << "StageLabel"
                             << "StageField";
  QTest::newRow("Alt+E: 式") << int(Qt::Key_E) << "MemberLabel"
                             << "MemberField";
  QTest::newRow("Alt+N: 数") << int(Qt::Key_N) << "FormatLabel"
                             << "NumberFormat";
}

void StepsKeyboardTest::mnemonicsReachTheirFields() {
  QFETCH(int, key);
  QFETCH(QString, label);
  QFETCH(QString, field);
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  Find<QTableView>(*view, "Matrix")->setFocus();
  const auto* shown = view->findChild<QLabel*>(label);
  // The letter is underlined where the user reads the label.
  QVERIFY(shown->text().contains(QLatin1Char('&') + QKeySequence(key).toString()));
  Press(static_cast<Qt::Key>(key), Qt::AltModifier);
  QCOMPARE(QApplication::focusWidget()->objectName(), field);
}

void StepsKeyboardTest::enterInAGoToFieldGoes_data() {
  // N = 3: a pair has 5 steps, a stage 10; the answers are steps 30 to 32.
  QTest::addColumn<QString>("stage");
  QTest::addColumn<QString>("member");
  QTest::addColumn<bool>("inMember");
  QTest::addColumn<int>("step");
  QTest::newRow("Enter in 段") << "2"
                               << "3" << false << 15;
  QTest::newRow("Enter in 式") << "3"
                               << "2" << true << 25;
  QTest::newRow("the answers, typed as 答え") << "答え"
                                              << "2" << true << 31;
}

void StepsKeyboardTest::enterInAGoToFieldGoes() {
  QFETCH(QString, stage);
  QFETCH(QString, member);
  QFETCH(bool, inMember);
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  // Typed as an input method commits it, which also takes "答え".
  const auto type = [](QSpinBox* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &typed);
  };
  type(Find<QSpinBox>(*view, "MemberField"), member);
  type(Find<QSpinBox>(*view, "StageField"), stage);
  if (inMember) type(Find<QSpinBox>(*view, "MemberField"), member);
  Press(Qt::Key_Return);
  QTEST(static_cast<int>(view->CurrentStep()), "step");
}

void StepsKeyboardTest::formatChosenWithTheMouseLeavesTheKeysMoving() {
  StepsView* view = Open(window_test::kThreeRows);
  QVERIFY(view);
  view->ShowStep(4);
  auto* matrix = Find<QTableView>(*view, "Matrix");
  matrix->setFocus();
  auto* format = Find<QComboBox>(*view, "NumberFormat");
  QTest::mouseClick(format, Qt::LeftButton);
  QAbstractItemView* list = format->view();
  QTRY_VERIFY(list->isVisible());
  // A list takes no release that comes as soon as a double click would.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  const QRect item = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  QTRY_VERIFY(!list->isVisible());
  QCOMPARE(format->currentIndex(), 1);
  QCOMPARE(QApplication::focusWidget(), matrix);
  Press(Qt::Key_End);
  QCOMPARE(view->CurrentStep(), view->StepCount() - 1);
  QCOMPARE(format->currentIndex(), 1);
}

QTEST_MAIN(StepsKeyboardTest)
#include "steps_keyboard_test.moc"
