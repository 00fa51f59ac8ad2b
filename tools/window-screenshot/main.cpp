// Draws the window as it looks after SetDefault and 計算 into the PNG file
// named by the first argument, and, given a second, the steps view opened
// from the form on the first coefficient update into that one. Meant for the
// offscreen platform, where a window is drawn exactly as on a screen but
// without a frame.

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "Unit1.h"
#include "runtime/conversions.h"
#include "steps/ExactPanel.h"
#include "steps/StepsView.h"

int main(int argc, char* argv[]) {
  // The steps view as it starts, whatever this user's settings keep for it.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [STEPS.png]\n", argv[0]);
    return 2;
  }
  runtime::LoadDecimalSeparatorFromLocale();
  // A text cursor that never blinks is drawn the same whenever the picture
  // is taken.
  QApplication::setCursorFlashTime(0);
  TForm1 form;
  form.show();
  form.findChild<QPushButton*>(QStringLiteral("SetDefault"))->click();
  form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  QApplication::processEvents();
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 3) {
    form.findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
    auto* steps = form.findChild<StepsView*>(QStringLiteral("StepsView"));
    steps->ShowStep(1);
    // The exact values come from a worker thread: the picture shows them.
    QElapsedTimer waited;
    waited.start();
    while (!steps->Exact().Results() && waited.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
    if (!steps->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
