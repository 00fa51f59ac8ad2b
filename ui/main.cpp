#include <QApplication>

#include "runtime/conversions.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // QApplication has set the C locale from the environment, so the decimal
  // separator is now the user's.
  runtime::LoadDecimalSeparatorFromLocale();
  TForm1 form;
  Form1 = &form;
  form.show();
  return application.exec();
}
