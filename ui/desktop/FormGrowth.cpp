#include "desktop/FormGrowth.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

FormGrowth::FormGrowth(QWidget& form) : QObject(&form), form_(form) {
  form.installEventFilter(this);
}

void FormGrowth::Add(QWidget& control, Anchors anchors) {
  controls_.push_back({.widget = &control, .anchors = anchors, .start = control.geometry()});
}

bool FormGrowth::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_) {
    // Once the form's own show handler has fitted it into the window's
    // frame: that is the size at which the form stands as described.
    if (event->type() == QEvent::Show && !recorded_) {
      QMetaObject::invokeMethod(this, &FormGrowth::Record, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Resize && recorded_) Apply();
  }
  return QObject::eventFilter(watched, event);
}

void FormGrowth::Record() {
  if (recorded_) return;
  start_size_ = form_.size();
  for (Control& control : controls_) {
    if (control.widget) control.start = control.widget->geometry();
  }
  recorded_ = true;
}

void FormGrowth::Apply() {
  const int wider = std::max(0, form_.width() - start_size_.width());
  const int taller = std::max(0, form_.height() - start_size_.height());
  const int gridShare = taller / kGridShareDivisor;
  const auto moved = [gridShare](Edge edge, int all) {
    switch (edge) {
      case Edge::kFixed:
        return 0;
      case Edge::kGridShare:
        return gridShare;
      case Edge::kAll:
        return all;
    }
    return 0;
  };
  for (const Control& control : controls_) {
    if (!control.widget) continue;
    const Anchors& a = control.anchors;
    const QRect& s = control.start;
    control.widget->setGeometry(QRect(QPoint(s.left() + moved(a.left, wider),
                                             s.top() + moved(a.top, taller)),
                                      QPoint(s.right() + moved(a.right, wider),
                                             s.bottom() + moved(a.bottom, taller))));
  }
}

void InstallFormGrowth(QWidget& form) {
  using Edge = FormGrowth::Edge;
  struct Rule {
    const char* name;
    FormGrowth::Anchors anchors;
  };
  // The coefficient grid takes the added width; the constant terms and the
  // answers beside it keep to the right. Below the grids, the log takes the
  // added width and most of the added height, with SetDefault at its top
  // and the two other buttons at the bottom.
  static constexpr Rule kRules[] = {
      {"StringGrid2", {.right = Edge::kAll, .bottom = Edge::kGridShare}},
      {"StringGrid1", {.left = Edge::kAll, .right = Edge::kAll, .bottom = Edge::kGridShare}},
      {"StringGrid3", {.left = Edge::kAll, .right = Edge::kAll, .bottom = Edge::kGridShare}},
      {"Label2", {.left = Edge::kAll, .right = Edge::kAll}},
      {"SetDefault", {.top = Edge::kGridShare, .bottom = Edge::kGridShare}},
      {"Log",
       {.top = Edge::kGridShare, .right = Edge::kAll, .bottom = Edge::kAll}},
      {"Button1", {.top = Edge::kAll, .bottom = Edge::kAll}},
      {"Button2", {.left = Edge::kAll, .top = Edge::kAll, .right = Edge::kAll, .bottom = Edge::kAll}},
  };
  auto* growth = new FormGrowth(form);
  for (const Rule& rule : kRules) {
    if (auto* control = form.findChild<QWidget*>(QString::fromLatin1(rule.name))) {
      growth->Add(*control, rule.anchors);
    }
  }
}
