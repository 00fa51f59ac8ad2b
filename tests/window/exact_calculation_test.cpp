// The exact side as the window runs it: signals on the window's thread, a
// cancel mid-way, a new calculation while one runs, and the object dropped
// while its worker runs (the sanitizer build runs these too).

#include <QSignalSpy>
#include <QTest>

#include "exact/random_system.h"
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
    const auto slot = std::make_shared<ExactSlot>();
    calculation.Start(slot, RandomSystem(20, 1));
    QVERIFY(calculation.Running());
    QVERIFY(finished.wait(20000));
    QVERIFY(on_this_thread);
    QVERIFY(!calculation.Running());
    QVERIFY(slot->Finished());
    QCOMPARE(slot->Finished()->solution.rank, 20);
    QCOMPARE(slot->StagesReady(), 21);
  }

  void CancelMidWay() {
    ExactCalculation calculation;
    QSignalSpy progressed(&calculation, &ExactCalculation::progressed);
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    const auto slot = std::make_shared<ExactSlot>();
    calculation.Start(slot, RandomSystem(70, 2));
    QVERIFY(progressed.wait(20000));
    calculation.Cancel();
    QVERIFY(finished.wait(20000));
    // Emptied: nothing of the cancelled run is left to show.
    QVERIFY(!slot->Latest());
    QCOMPARE(slot->Current(), ExactSlot::State::kEmpty);
    QCOMPARE(finished.count(), 1);
  }

  void NewCalculationWhileOneRuns() {
    ExactCalculation calculation;
    QSignalSpy progressed(&calculation, &ExactCalculation::progressed);
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    const auto first = std::make_shared<ExactSlot>();
    const auto second = std::make_shared<ExactSlot>();
    calculation.Start(first, RandomSystem(70, 3));
    QVERIFY(progressed.wait(20000));
    calculation.Start(second, RandomSystem(4, 4));
    QVERIFY(finished.wait(20000));
    QVERIFY(second->Finished());
    QCOMPARE(second->Finished()->steps.VarCount(), 4);
    // The replaced calculation's results are gone with it.
    QVERIFY(!first->Latest());
    // The replaced run ends without a second notice of its own.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
  }

  void DroppedWhileRunning() {
    auto* calculation = new ExactCalculation;
    QSignalSpy progressed(calculation, &ExactCalculation::progressed);
    const auto slot = std::make_shared<ExactSlot>();
    calculation->Start(slot, RandomSystem(70, 5));
    QVERIFY(progressed.wait(20000));
    delete calculation;
    // Notices posted before it went are dropped with it; the worker empties
    // the slot on its way out.
    QTRY_VERIFY_WITH_TIMEOUT(!slot->Latest(), 20000);
  }
};

QTEST_MAIN(ExactCalculationTest)
#include "exact_calculation_test.moc"
