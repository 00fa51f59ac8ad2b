#pragma once

// Answers every message box that comes up while a watcher lives, so that no
// test waits on one: it notes what the box showed and presses its OK button
// (or closes it, where it has none). A test takes the boxes it expected; any
// box left untaken is one nobody expected.

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace window_test {

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  bool modal;
  // A cursor set over the whole application (such as a wait cursor).
  bool overrideCursor;
  // What the test's observer noted while the box was up.
  QString noted;
};

class MessageBoxes : public QObject {
 public:
  // `observe` runs while each box is up, before it is answered; what it
  // returns is kept as the box's `noted`.
  explicit MessageBoxes(std::function<QString()> observe = {});

  std::vector<SeenBox> Take();
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Answer();

  std::function<QString()> observe_;
  std::vector<SeenBox> seen_;
  QTimer timer_;
};

}  // namespace window_test
