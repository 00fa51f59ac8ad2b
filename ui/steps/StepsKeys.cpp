#include "steps/StepsKeys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>

bool KeepsEditingKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (key->modifiers() == Qt::NoModifier) event->accept();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

namespace {

class EnterGoes final : public QObject {
 public:
  EnterGoes(QAbstractSpinBox* field, std::function<void()> go)
      : QObject(field), field_(field), go_(std::move(go)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        field_->interpretText();
        go_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractSpinBox* field_;
  std::function<void()> go_;
};

}  // namespace

void GoOnEnter(QAbstractSpinBox* field, std::function<void()> go) {
  field->installEventFilter(new EnterGoes(field, std::move(go)));
}
