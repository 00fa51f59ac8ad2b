/*
 * Makes room for a menu bar by moving the form's direct children down once and growing the form by
 * the same height, then keeps the bar as wide as the form with an event filter that the bar owns.
 */
#include "files/FormMenuBar.h"

#include <QEvent>
#include <QMenuBar>
#include <QObject>
#include <QWidget>

namespace {

class FollowWidth final : public QObject {
 public:
  FollowWidth(QWidget& form, QMenuBar& bar) : QObject(&bar), form_(form), bar_(bar) {
    form.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::Resize) {
      bar_.setGeometry(0, 0, form_.width(), bar_.height());
    }
    return false;
  }

 private:
  QWidget& form_;
  QMenuBar& bar_;
};

}  // namespace

void PlaceMenuBarAbove(QWidget& form, QMenuBar& bar) {
  const int height = bar.sizeHint().height();
  for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != &bar) control->move(control->pos() + QPoint(0, height));
  }
  form.resize(form.width(), form.height() + height);
  // A minimum height of 0 means none was set, and it stays so.
  if (form.minimumHeight() > 0) form.setMinimumHeight(form.minimumHeight() + height);
  bar.setGeometry(0, 0, form.width(), height);
  new FollowWidth(form, bar);
}
