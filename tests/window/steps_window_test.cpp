// The steps view's window on the desktop: where it opens beside the form for
// a table of screens, that its frame stays on the screen's available area,
// that it comes back where the user left it (and onto the screen when that
// place is gone), and that staying above the form is the user's choice,
// remembered like the place.

#include <QApplication>
#include <QCheckBox>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"
#include "steps/StepsView.h"
#include "steps/WindowPlacement.h"

using window_test::Find;

class StepsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void placesBeside_data();
  void placesBeside();
  void keepsTheAnswersInView_data();
  void keepsTheAnswersInView();
  void opensBesideTheForm();
  void opensClearOfTheAnswers();
  void comesBackWhereTheUserLeftIt_data();
  void comesBackWhereTheUserLeftIt();
  void staysAboveTheFormOnlyWhenChosen();

 private:
  StepsView* Open();
  void Reopen();

  QTemporaryDir settings_;
  std::unique_ptr<TForm1> form_;
};

void StepsWindowTest::initTestCase() {
  // Settings of this test's own, in a folder that goes with it.
  QVERIFY(settings_.isValid());
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
}

void StepsWindowTest::init() {
  QSettings().clear();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void StepsWindowTest::cleanup() { form_.reset(); }

StepsView* StepsWindowTest::Open() {
  QApplication::setActiveWindow(form_.get());
  QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
  auto* view = form_->findChild<StepsView*>(QStringLiteral("StepsView"));
  if (view) (void)QTest::qWaitForWindowExposed(view);
  return view;
}

// The program started again: a new form, and its steps view opened anew.
void StepsWindowTest::Reopen() {
  form_.reset();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void StepsWindowTest::placesBeside_data() {
  QTest::addColumn<QRect>("owner");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("expected");
  const QSize view(720, 560);
  const QRect wide(0, 0, 1920, 1040);
  QTest::newRow("room on the right") << QRect(100, 100, 664, 360) << view << wide
                                     << QRect(772, 100, 720, 560);
  QTest::newRow("form at the right edge: on the left") << QRect(1200, 100, 664, 360) << view << wide
                                                       << QRect(472, 100, 720, 560);
  // A form dragged partly above the screen must not take the view's title
  // bar with it.
  QTest::newRow("form above the top: title bar on the screen")
      << QRect(100, -30, 664, 360) << view << wide << QRect(772, 0, 720, 560);
  QTest::newRow("no room at the sides: below") << QRect(150, 40, 664, 320) << view
                                               << QRect(0, 0, 1024, 1040)
                                               << QRect(150, 368, 720, 560);
  // The taskbar at the top of a second screen to the right of the first.
  QTest::newRow("second screen, taskbar on top: below, lifted to the bottom edge")
      << QRect(2000, 100, 664, 360) << view << QRect(1920, 40, 1280, 984)
      << QRect(2000, 464, 720, 560);
  QTest::newRow("room nowhere: where most room is, within the screen")
      << QRect(150, 40, 664, 320) << view << QRect(0, 0, 1024, 768) << QRect(150, 208, 720, 560);
  QTest::newRow("larger than the screen: made to fit")
      << QRect(0, 0, 664, 320) << QSize(720, 700) << QRect(0, 0, 800, 600)
      << QRect(0, 0, 720, 600);
}

void StepsWindowTest::keepsTheAnswersInView_data() {
  QTest::addColumn<QRect>("owner");
  QTest::addColumn<QRect>("keep");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("expected");
  const QSize view(848, 560);
  // The form's answers column: x 520-649, y 32-225 inside a form at 150, 40.
  const QRect answers(670, 72, 130, 194);
  QTest::newRow("room nowhere: below the answers, shorter")
      << QRect(150, 40, 664, 320) << answers << view << QRect(0, 0, 1024, 768)
      << QRect(150, 274, 848, 494);
  // The answers at the right of a wide form, a screen with room for the
  // view only over the form: beside them on the left, made narrower.
  QTest::newRow("answers at the right, room nowhere: left of them, narrower")
      << QRect(0, 0, 1000, 700) << QRect(700, 30, 130, 600) << view << QRect(0, 0, 1024, 768)
      << QRect(0, 208, 692, 560);
  QTest::newRow("the side with most room leaves them free: as before")
      << QRect(150, 40, 664, 320) << QRect(160, 72, 130, 100) << view << QRect(0, 0, 1024, 768)
      << QRect(150, 208, 848, 560);
}

void StepsWindowTest::keepsTheAnswersInView() {
  QFETCH(QRect, owner);
  QFETCH(QRect, keep);
  QFETCH(QSize, size);
  QFETCH(QRect, available);
  QFETCH(QRect, expected);
  const QRect placed = PlaceBeside(owner, size, available, keep);
  QCOMPARE(placed, expected);
  QVERIFY(available.contains(placed));
  QVERIFY(!placed.intersects(keep));
}

// With no room beside the form, the view opens clear of its 答え column.
void StepsWindowTest::opensClearOfTheAnswers() {
  const QRect available = form_->screen()->availableGeometry();
  form_->move(available.center().x() - form_->width() / 2, available.center().y() - 100);
  QTRY_VERIFY(form_->pos().y() > 0);
  StepsView* view = Open();
  QVERIFY(view);
  const auto* answers = Find<QWidget>(*form_, "StringGrid3");
  const QRect column(answers->mapToGlobal(QPoint(0, 0)), answers->size());
  const QRect frame = view->frameGeometry();
  QVERIFY2(frame.intersects(form_->frameGeometry()), "there was room beside the form after all");
  QVERIFY2(!frame.intersects(column),
           qPrintable(QStringLiteral("frame %1,%2 %3 x %4 over the answers at %5,%6")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(column.x())
                          .arg(column.y())));
  QVERIFY(available.contains(frame));
}

void StepsWindowTest::placesBeside() {
  QFETCH(QRect, owner);
  QFETCH(QSize, size);
  QFETCH(QRect, available);
  QFETCH(QRect, expected);
  const QRect placed = PlaceBeside(owner, size, available);
  QCOMPARE(placed, expected);
  QVERIFY(available.contains(placed));
}

// The form where the form description puts it, on a 1920 x 1080 screen.
void StepsWindowTest::opensBesideTheForm() {
  StepsView* view = Open();
  QVERIFY(view);
  const QRect frame = view->frameGeometry();
  const QString where = QStringLiteral("frame at %1,%2, %3 x %4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height());
  QVERIFY2(form_->screen()->availableGeometry().contains(frame), qPrintable(where));
  QVERIFY2(!frame.intersects(form_->frameGeometry()), qPrintable(where));
}

void StepsWindowTest::comesBackWhereTheUserLeftIt_data() {
  QTest::addColumn<QPoint>("left");
  QTest::addColumn<bool>("onScreen");
  QTest::newRow("on the screen: the same place") << QPoint(40, 50) << true;
  // As after a second monitor was unplugged.
  QTest::newRow("far off the screen: back within it") << QPoint(5000, 4000) << false;
}

void StepsWindowTest::comesBackWhereTheUserLeftIt() {
  QFETCH(QPoint, left);
  QFETCH(bool, onScreen);
  StepsView* view = Open();
  QVERIFY(view);
  view->resize(600, 500);
  view->move(left);
  QTRY_COMPARE(view->frameGeometry().topLeft(), left);
  const QSize size = view->size();
  view->close();

  Reopen();
  view = Open();
  QVERIFY(view);
  QCOMPARE(view->size(), size);
  const QRect available = form_->screen()->availableGeometry();
  QVERIFY(available.contains(view->frameGeometry()));
  if (onScreen) QCOMPARE(view->frameGeometry().topLeft(), left);
}

// An owned window is drawn above its owner: the form owns the view only
// while the box is checked.
void StepsWindowTest::staysAboveTheFormOnlyWhenChosen() {
  StepsView* view = Open();
  QVERIFY(view);
  auto* box = Find<QCheckBox>(*view, "StaysAboveForm");
  QVERIFY(box);
  QVERIFY(!box->isChecked());
  QCOMPARE(view->windowHandle()->transientParent(), nullptr);

  box->click();
  QVERIFY(view->isVisible());
  QCOMPARE(view->windowHandle()->transientParent(), form_->windowHandle());

  Reopen();
  view = Open();
  QVERIFY(view);
  box = Find<QCheckBox>(*view, "StaysAboveForm");
  QVERIFY(box->isChecked());
  QCOMPARE(view->windowHandle()->transientParent(), form_->windowHandle());
  box->click();
  QCOMPARE(view->windowHandle()->transientParent(), nullptr);
}

QTEST_MAIN(StepsWindowTest)
#include "steps_window_test.moc"
