// The exact side as the window runs it: signals on the window's thread, a
// cancel mid-way, a new calculation while one runs, and the object dropped
// while its worker runs (the sanitizer build runs these too); and the slot
// it fills, which shows what the window took up of it.

#include <QSignalSpy>
#include <QTest>

#include "exact/solution.h"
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
    const auto slot = std::make_shared<exact::ExactSlot>();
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
    const auto slot = std::make_shared<exact::ExactSlot>();
    calculation.Start(slot, RandomSystem(70, 2));
    QVERIFY(progressed.wait(20000));
    calculation.Cancel();
    QVERIFY(finished.wait(20000));
    // Emptied: nothing of the cancelled run is left to show.
    QVERIFY(!slot->Latest());
    QCOMPARE(slot->Current(), exact::ExactSlot::State::kEmpty);
    QCOMPARE(finished.count(), 1);
  }

  void NewCalculationWhileOneRuns() {
    ExactCalculation calculation;
    QSignalSpy progressed(&calculation, &ExactCalculation::progressed);
    QSignalSpy finished(&calculation, &ExactCalculation::finished);
    const auto first = std::make_shared<exact::ExactSlot>();
    const auto second = std::make_shared<exact::ExactSlot>();
    calculation.Start(first, RandomSystem(70, 3));
    QVERIFY(progressed.wait(20000));
    calculation.Start(second, RandomSystem(4, 4));
    QVERIFY(finished.wait(20000));
    QVERIFY(second->Finished());
    QCOMPARE(second->Finished()->steps.VarCount(), 4);
    // The replaced calculation's results are gone with it, once its run
    // has stopped (the new one did not wait for that).
    QTRY_VERIFY_WITH_TIMEOUT(!first->Latest(), 20000);
    // The replaced run ends without a second notice of its own.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
  }

  // The worker's two threads offer their parts in either order; the window
  // sees each offer only once it takes it up, and both parts in one.
  void SlotShowsWhatWasTakenUpWithBothParts() {
    const solver::EquationStore stored = RandomSystem(3, 6);
    exact::RunControl control;
    const exact::ExactElimination steps = exact::ExactElimination::Replay(stored, control);
    const exact::ExactSolution solution = exact::SolveExactly(stored, control);
    for (const bool solution_first : {false, true}) {
      exact::ExactSlot slot;
      slot.Begin(1);
      if (solution_first) slot.OfferSolution(1, solution);
      slot.OfferSteps(1, steps, 4);
      if (!solution_first) slot.OfferSolution(1, solution);
      QVERIFY(!slot.Latest());
      slot.Accept();
      QCOMPARE(slot.Current(), exact::ExactSlot::State::kFilling);
      QVERIFY(!slot.Finished());
      QCOMPARE(slot.StagesReady(), 4);
      QVERIFY(slot.SolutionReady());
      QVERIFY(slot.Latest()->solution.solution);
      QCOMPARE(slot.Latest()->steps.Answer(2), (*slot.Latest()->solution.solution)[1]);
      slot.End(1);
      QVERIFY(!slot.Finished());
      slot.Accept();
      QVERIFY(slot.Finished());
      slot.Empty(1);
      QVERIFY(!slot.Latest());
      QCOMPARE(slot.StagesReady(), 0);
      QCOMPARE(slot.Current(), exact::ExactSlot::State::kEmpty);
    }
  }

  void DroppedWhileRunning() {
    auto* calculation = new ExactCalculation;
    QSignalSpy progressed(calculation, &ExactCalculation::progressed);
    const auto slot = std::make_shared<exact::ExactSlot>();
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
