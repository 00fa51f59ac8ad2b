#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <memory>

#include "Unit1.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "desktop/RunningMark.h"
#include "desktop/TerminationSignals.h"
#include "files/AppSettings.h"
#include "files/SystemDocument.h"
#include "runtime/conversions.h"

int main(int argc, char* argv[]) {
  // A write past a limit on the size of files (ulimit -f) would end the
  // program with the user's texts; ignored, it fails as a full disk does and
  // the save says so.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QApplication application(argc, argv);
  HoldRunningMark();
  InstallDesktopIdentity();
  InstallSettings();
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations(QLocale());
  // QApplication has set the C locale from the environment, so the decimal
  // separator is now the user's.
  runtime::LoadDecimalSeparatorFromLocale();
  TForm1 form;
  EndCleanlyOnTermination([&form] { form.Document().EndWithoutClosing(); });
  form.show();
  form.Document().Start(QApplication::arguments(), RecoveryFolder(), OldRecoveryFolder());
  return application.exec();
}
