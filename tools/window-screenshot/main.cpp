// Draws the window as it looks after SetDefault and 計算 into the PNG file
// named by the one argument. Meant for the offscreen platform, where the
// window is drawn exactly as on a screen but without a frame.

#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include "runtime/conversions.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  runtime::LoadDecimalSeparatorFromLocale();
  TForm1 form;
  Form1 = &form;
  form.show();
  form.findChild<QPushButton*>(QStringLiteral("SetDefault"))->click();
  form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  QApplication::processEvents();
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
