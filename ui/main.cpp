#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <chrono>
#include <memory>

#include "runtime/conversions.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "files/AppSettings.h"
#include "files/SystemDocument.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  InstallDesktopIdentity();
  InstallSettings();
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations(QLocale());
  // QApplication has set the C locale from the environment, so the decimal
  // separator is now the user's.
  runtime::LoadDecimalSeparatorFromLocale();
  TForm1 form;
  Form1 = &form;
  form.show();
  // A kill loses no more than the texts of the last few seconds.
  form.Document().KeepRecoveryCopies(RecoveryFolder(), std::chrono::seconds(3));
  form.Document().OfferRecovery();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) form.Document().Open(arguments[1]);
  return application.exec();
}
