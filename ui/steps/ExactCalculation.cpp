#include "steps/ExactCalculation.h"

#include <QMetaObject>

ExactCalculation::ExactCalculation(QObject* parent) : QObject(parent) {
  // Called on the worker's threads: only posts to this object's thread.
  // Posts still queued when this object goes are dropped with it.
  worker_ = std::make_unique<exact::Worker>([this](std::uint64_t fill, bool ended) {
    QMetaObject::invokeMethod(
        this, [this, fill, ended] { Notified(fill, ended); }, Qt::QueuedConnection);
  });
}

ExactCalculation::~ExactCalculation() { worker_.reset(); }

void ExactCalculation::Start(std::shared_ptr<exact::ExactSlot> slot,
                             const solver::EquationStore& stored, int last_stage) {
  running_ = true;
  slot_ = slot;
  fill_ = worker_->Fill(std::move(slot), stored, last_stage);
}

void ExactCalculation::Cancel() { worker_->Cancel(); }

int ExactCalculation::Percent() const { return static_cast<int>(worker_->Progress() * 100); }

void ExactCalculation::Notified(std::uint64_t fill, bool ended) {
  // Notices of a fill that a new Start replaced may still arrive.
  if (!running_ || fill != fill_) return;
  slot_->Accept();
  // A notice may take up an offer the worker made after posting it, the
  // last one included: the slot is then done, and its results are shown as
  // finished at once, not one notice later.
  if (!ended && slot_->Current() != exact::ExactSlot::State::kDone) {
    emit progressed(Percent());
    return;
  }
  running_ = false;
  emit finished();
}
