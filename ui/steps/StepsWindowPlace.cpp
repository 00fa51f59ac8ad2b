#include "steps/StepsWindowPlace.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "files/AppSettings.h"
#include "steps/WindowPlacement.h"

namespace {

const QString kGeometryKey = QStringLiteral("StepsView/Geometry");
const QString kStaysAboveKey = QStringLiteral("StepsView/StaysAboveForm");

// A window's frame less its inner area, known only once it is on the
// screen; a window not yet shown has the same frame as the form.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Where the form shows its answers (the grid and its label), on the screen:
// the view never opens over them.
QRect AnswersOnScreen(const QWidget* form) {
  if (!form) return {};
  QRect answers;
  for (const char* name : {"StringGrid3", "Label2"}) {
    if (const auto* part = form->findChild<QWidget*>(QLatin1String(name))) {
      answers |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    }
  }
  return answers;
}

}  // namespace

StepsWindowPlace::StepsWindowPlace(QWidget& view)
    : QObject(&view),
      view_(view),
      stays_above_(new QCheckBox(QStringLiteral("本体の手前に表示"), &view)) {
  stays_above_->setObjectName(QStringLiteral("StaysAboveForm"));
  stays_above_->setAccessibleName(QStringLiteral("手順の窓を本体の手前に表示"));
  stays_above_->setToolTip(QStringLiteral("この窓をいつも本体の窓より手前に表示します"));
  stays_above_->setChecked(QSettings().value(kStaysAboveKey, false).toBool());
  connect(stays_above_, &QCheckBox::toggled, this, [this](bool on) {
    StoreSetting(kStaysAboveKey, on);
    ApplyStaysAbove();
    // The desktop learns of a window's owner only as the window is shown.
    if (view_.isVisible()) {
      view_.hide();
      view_.show();
    }
  });
  view.installEventFilter(this);
}

bool StepsWindowPlace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_) {
    if (event->type() == QEvent::Show && !static_cast<const QShowEvent*>(event)->spontaneous()) {
      // Here the window exists and is not on the screen yet.
      ApplyStaysAbove();
      if (!placed_) Place();
      placed_ = true;
    } else if (event->type() == QEvent::Hide) {
      SaveGeometry();
    }
  }
  return QObject::eventFilter(watched, event);
}

// The form's window owns this one only while it stays above the form: an
// owned window is always drawn above its owner.
void StepsWindowPlace::ApplyStaysAbove() {
  QWindow* window = view_.windowHandle();
  const QWidget* form = view_.parentWidget();
  if (!window || !form) return;
  window->setTransientParent(stays_above_->isChecked() ? form->window()->windowHandle() : nullptr);
}

void StepsWindowPlace::Place() {
  const QWidget* form = view_.parentWidget() ? view_.parentWidget()->window() : nullptr;
  const QByteArray saved = QSettings().value(kGeometryKey).toByteArray();
  const QMargins frame = FrameMargins(form ? *form : view_);
  // Qt brings a remembered window back onto a screen that is still there,
  // but keeps it whole only within the screen's full area.
  if (!saved.isEmpty() && view_.restoreGeometry(saved)) {
    const QScreen* screen = view_.screen();
    const QRect outer = view_.geometry().marginsAdded(frame);
    view_.setGeometry(KeepWithin(outer, screen->availableGeometry()).marginsRemoved(frame));
    return;
  }
  const QScreen* screen = form ? form->screen() : view_.screen();
  const QRect owner = form ? form->frameGeometry() : QRect();
  const QSize size = view_.size().grownBy(frame);
  view_.setGeometry(PlaceBeside(owner, size, screen->availableGeometry(), AnswersOnScreen(form))
                        .marginsRemoved(frame));
}

void StepsWindowPlace::SaveGeometry() const {
  if (placed_) StoreSetting(kGeometryKey, view_.saveGeometry());
}
