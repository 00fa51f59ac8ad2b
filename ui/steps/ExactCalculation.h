#pragma once

// The exact side of the calculation the steps view shows: the exact worker
// fills the calculation's exact slot on threads of its own, and its
// notices arrive here as signals on the window's thread, so that the form
// and the view never wait for it.

#include <QObject>
#include <cstdint>
#include <memory>

#include "exact/slot.h"
#include "exact/worker.h"
#include "solver/equations.h"

class ExactCalculation final : public QObject {
  Q_OBJECT

 public:
  explicit ExactCalculation(QObject* parent = nullptr);
  // Returns at once: the worker stops and frees what it made by itself.
  ~ExactCalculation() override;

  // Fills `slot` from `stored` (the store as read), no further than stage
  // `last_stage`; the slot filled before is emptied.
  void Start(std::shared_ptr<exact::ExactSlot> slot, const solver::EquationStore& stored,
             int last_stage = exact::ExactElimination::kEveryStage);
  // Stops the fill and empties its slot.
  void Cancel();

  bool Running() const { return running_; }
  // 0..100 while running.
  int Percent() const;

 signals:
  // The fill moved on: a stage or the solution is in, or a percent more.
  void progressed(int percent);
  // The fill has ended: done (as far as it could go), or cancelled with
  // its slot emptied.
  void finished();

 private:
  void Notified(std::uint64_t fill, bool ended);

  std::unique_ptr<exact::Worker> worker_;
  // The slot of the latest fill, which takes up what the worker offers.
  std::shared_ptr<exact::ExactSlot> slot_;
  std::uint64_t fill_ = 0;
  bool running_ = false;
};
