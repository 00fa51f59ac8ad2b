/*
 * Measures and paints a text wrapped to a width, and puts such a widget in a message box.
 * Measuring and painting share Layout, so that the lines painted break where the height was
 * reckoned.
 */
#include "boxes/WrappingText.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

// About the width a message box gives a long text of its own.
constexpr int kWidestLine = 420;

}  // namespace

WrappingText::WrappingText(QString text, QWidget* parent)
    : QWidget(parent), text_(std::move(text)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag the box's layout would not ask heightForWidth, and wrapped lines could be
  // cut off.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int WrappingText::Layout(QTextLayout& layout, int width) const {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setText(text_);
  layout.setFont(font());
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Each line starts where the heights above it end; left unset, the lines would be drawn over
    // each other.
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  // Rounded up, so that a height of 30.2 takes 31 pixels and the last line is not clipped.
  return static_cast<int>(std::ceil(height));
}

int WrappingText::heightForWidth(int width) const {
  QTextLayout layout;
  return Layout(layout, width);
}

QSize WrappingText::sizeHint() const {
  // An advance of 150 gives a width of 151, one of 900 gives 420 and wraps.
  const int width = std::min(fontMetrics().horizontalAdvance(text_) + 1, kWidestLine);
  return {width, heightForWidth(width)};
}

QSize WrappingText::minimumSizeHint() const { return sizeHint(); }

void WrappingText::paintEvent(QPaintEvent*) {
  QTextLayout layout;
  Layout(layout, width());
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  layout.draw(&painter, QPointF(0, 0));
}

void WrapBoxText(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  // A text that fits a line keeps the box's own label, whose text can be
  // selected.
  if (label == nullptr || box.layout() == nullptr ||
      label->fontMetrics().horizontalAdvance(label->text()) <= kWidestLine) {
    return;
  }
  auto* text = new WrappingText(label->text(), &box);
  text->setObjectName(QStringLiteral("BoxText"));
  // replaceWidget returns the label's old layout item, which is the caller's to delete; the label
  // itself stays a child of the box and must be hidden.
  delete box.layout()->replaceWidget(label, text);
  label->hide();
}
