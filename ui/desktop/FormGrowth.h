#pragma once

// How the form uses a window larger than its description: at the size the
// form starts with, every control stands exactly where the description puts
// it; made larger, the grids and above all the log take the new room, and
// the buttons and answer column keep to the right and bottom edges. Smaller
// than its starting size, the form is drawn as described (down to the
// window's minimum size).
//
// The controls' places, and the form's starting size, are taken just after
// the form is first shown, so whatever stands above the controls by then (a
// menu bar, say) moves with them.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class FormGrowth : public QObject {
  Q_OBJECT

 public:
  // Where one edge of a control goes as the window grows: nowhere; by the
  // grids' share of the added height; or by all the added width or height
  // (keeping its distance from the window's right or bottom edge).
  enum class Edge : unsigned char { kFixed, kGridShare, kAll };
  struct Anchors {
    Edge left = Edge::kFixed;
    Edge top = Edge::kFixed;
    Edge right = Edge::kFixed;
    Edge bottom = Edge::kFixed;
  };

  // Watches `form`'s size; it owns this object.
  explicit FormGrowth(QWidget& form);

  // `control` follows the window by `anchors`; a control not added keeps
  // its place and size.
  void Add(QWidget& control, Anchors anchors);

  // The grids get this part of the added height, the log the rest.
  static constexpr int kGridShareDivisor = 3;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    QPointer<QWidget> widget;
    Anchors anchors;
    QRect start;
  };

  void Record();
  void Apply();

  QWidget& form_;
  std::vector<Control> controls_;
  QSize start_size_;
  bool recorded_ = false;
};

// The form's own controls, by their object names, follow the window as
// described above.
void InstallFormGrowth(QWidget& form);
