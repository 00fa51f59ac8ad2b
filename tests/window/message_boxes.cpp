/*
 * Polls from a 10 ms timer for an active modal QMessageBox, appends what it shows to seen_ and
 * then dismisses it. Take hands over the collected records and leaves the list empty.
 */
#include "message_boxes.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace window_test {

MessageBoxes::MessageBoxes(std::function<QString()> observe) : observe_(std::move(observe)) {
  // The timer fires inside the box's own event loop.
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
  timer_.start(10);
}

std::vector<SeenBox> MessageBoxes::Take() { return std::exchange(seen_, {}); }

void MessageBoxes::Answer() {
  // The cast gives null both when nothing is modal and when the modal widget is another kind of
  // dialog, which is left alone.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                   box->isModal(), QApplication::overrideCursor() != nullptr,
                   observe_ ? observe_() : QString()});
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    box->reject();
  }
}

}  // namespace window_test
