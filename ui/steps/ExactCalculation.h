#pragma once

// The exact side of the latest calculation, for the steps view: the exact
// replay and the exact solution run on a worker thread (exact::Worker), and
// their progress and end arrive here as signals on the window's thread, so
// that the form and the view never wait for them.

#include <QObject>
#include <memory>

#include "exact/worker.h"
#include "solver/equations.h"

class ExactCalculation final : public QObject {
  Q_OBJECT

 public:
  explicit ExactCalculation(QObject* parent = nullptr);
  // Cancels a run still going and waits for it (a moment: it stops at the
  // next equation it updates).
  ~ExactCalculation() override;

  // Starts on `stored` (the store as read), cancelling a run still going.
  void Start(const solver::EquationStore& stored);
  void Cancel();

  bool Running() const { return running_; }
  // 0..100 while running.
  int Percent() const;
  // The results once a run has ended without being cancelled.
  std::shared_ptr<const exact::ExactResults> Results() const { return results_; }

 signals:
  void progressed(int percent);
  // A run has ended: with results (complete, or as far as the memory bound
  // let it go), or cancelled without any.
  void finished();

 private:
  void Notified();

  std::unique_ptr<exact::Worker> worker_;
  std::shared_ptr<const exact::ExactResults> results_;
  bool running_ = false;
};
