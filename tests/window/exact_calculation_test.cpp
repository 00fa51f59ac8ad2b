// The exact side as the window runs it: signals on the window's thread, a
// cancel mid-way, a new calculation while one runs, and the object dropped
// while its worker runs (the sanitizer build runs these too).

#include <QSignalSpy>
#include <QTest>

#include "random_system.h"
#include "steps/ExactCalculation.h"

using testing_support::RandomSystem;

class ExactCalculationTest : public QObject {
  Q_OBJECT

 private slots:
  void FinishesWithResultsOnTheWindowsThread() {
    ExactCalculation calculation;
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    bool on_this_thread = true;
    connect(&calculation, &ExactCalculation::progressed, this,
            [&] { on_this_thread = on_this_thread && QThread::currentThread() == thread(); });
    calculation.Start(RandomSystem(20, 1));
    QVERIFY(calculation.Running());
    QVERIFY(finished.wait(20000));
    QVERIFY(on_this_thread);
    QVERIFY(!calculation.Running());
    QVERIFY(calculation.Results());
    QCOMPARE(calculation.Results()->solution.rank, 20);
  }

  void CancelMidWay() {
    ExactCalculation calculation;
    QSignalSpy progressed(&calculation, &ExactCalculation::progressed);
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    calculation.Start(RandomSystem(70, 2));
    QVERIFY(progressed.wait(20000));
    calculation.Cancel();
    QVERIFY(finished.wait(20000));
    QVERIFY(!calculation.Results());
    QCOMPARE(finished.count(), 1);
  }

  void NewCalculationWhileOneRuns() {
    ExactCalculation calculation;
    QSignalSpy progressed(&calculation, &ExactCalculation::progressed);
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    calculation.Start(RandomSystem(70, 3));
    QVERIFY(progressed.wait(20000));
    calculation.Start(RandomSystem(4, 4));
    QVERIFY(finished.wait(20000));
    QVERIFY(calculation.Results());
    QCOMPARE(calculation.Results()->steps.VarCount(), 4);
    // The replaced run ends without a second notice of its own.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
  }

  void DroppedWhileRunning() {
    auto* calculation = new ExactCalculation;
    QSignalSpy progressed(calculation, &ExactCalculation::progressed);
    calculation->Start(RandomSystem(70, 5));
    QVERIFY(progressed.wait(20000));
    delete calculation;
    // Notices posted before it went are dropped with it.
    QTest::qWait(100);
  }
};

QTEST_MAIN(ExactCalculationTest)
#include "exact_calculation_test.moc"
