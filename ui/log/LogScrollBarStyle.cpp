#include "log/LogScrollBarStyle.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

void LogScrollBarStyle::Install(QScrollBar& bar) {
  // A style of the application's kind of its own: the proxy owns its base.
  auto* style = new LogScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
  style->setParent(&bar);
  bar.setStyle(style);
}

int LogScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (metric != PM_ScrollBarSliderMin || !slider) return base;
  const int extent = QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
  const int length =
      slider->orientation == Qt::Vertical ? slider->rect.height() : slider->rect.width();
  // The groove is what the two arrow buttons leave.
  const int groove = length - 2 * extent;
  return std::clamp(groove / 3, std::min(base, 6), base);
}
