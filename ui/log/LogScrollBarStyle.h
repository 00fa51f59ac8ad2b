#pragma once

// The style of the log's scroll bar: the application's own, but for the
// thumb's smallest length. The log is a few lines high, so its scroll bar's
// groove is hardly longer than the style's smallest thumb, and a long trace
// (a page of a few lines in a hundred thousand) gets a thumb of that length:
// it fills the groove, shows nowhere where the view is and cannot be dragged.
// Here a thumb is never longer than a third of its groove.

#include <QProxyStyle>

class QScrollBar;

class LogScrollBarStyle : public QProxyStyle {
 public:
  // Gives `bar` a style of this kind, owned by the bar.
  static void Install(QScrollBar& bar);

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  explicit LogScrollBarStyle(QStyle* base) : QProxyStyle(base) {}
};
