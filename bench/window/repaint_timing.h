#pragma once

// The time a step takes in the window, from its start until the window has
// painted again.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

inline double Seconds(const std::function<void()>& step, QWidget& window) {
  QElapsedTimer clock;
  clock.start();
  step();
  QApplication::processEvents();
  window.repaint();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}
