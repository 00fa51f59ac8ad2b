#include "steps/ExactCalculation.h"

#include <QMetaObject>

ExactCalculation::ExactCalculation(QObject* parent) : QObject(parent) {
  // Called on the worker's thread: only posts to this object's thread. Posts
  // still queued when this object goes are dropped with it.
  worker_ = std::make_unique<exact::Worker>([this] {
    QMetaObject::invokeMethod(this, &ExactCalculation::Notified, Qt::QueuedConnection);
  });
}

ExactCalculation::~ExactCalculation() { worker_.reset(); }

void ExactCalculation::Start(const solver::EquationStore& stored) {
  results_.reset();
  running_ = true;
  worker_->Start(stored);
}

void ExactCalculation::Cancel() { worker_->Cancel(); }

int ExactCalculation::Percent() const { return static_cast<int>(worker_->Progress() * 100); }

void ExactCalculation::Notified() {
  if (!running_) return;
  if (worker_->Running()) {
    emit progressed(Percent());
    return;
  }
  // A notice of a run that a new Start replaced may still arrive: the
  // worker then already runs the new one, which the check above catches.
  running_ = false;
  results_ = worker_->Results();
  emit finished();
}
