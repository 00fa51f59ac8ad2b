#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "runtime/conversions.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "desktop/RunningMark.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  HoldRunningMark();
  InstallDesktopIdentity();
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations(QLocale());
  // QApplication has set the C locale from the environment, so the decimal
  // separator is now the user's.
  runtime::LoadDecimalSeparatorFromLocale();
  TForm1 form;
  Form1 = &form;
  form.show();
  return application.exec();
}
