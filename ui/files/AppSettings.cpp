#include "files/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kUninstaller = QStringLiteral("uninstall.exe");

bool CanWriteIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
  return probe.open();
}

}  // namespace

QString PortableSettingsFolder(const QString& programFolder, bool windows) {
  if (!windows || QFileInfo::exists(QDir(programFolder).filePath(kUninstaller))) return {};
  if (!CanWriteIn(programFolder)) return {};
  return QDir(programFolder).filePath(QStringLiteral("settings"));
}

void InstallSettings() {
  QCoreApplication::setOrganizationName(QStringLiteral("tavoreth"));
  QCoreApplication::setApplicationName(QStringLiteral("tavoreth"));
#ifdef Q_OS_WIN
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  const QString portable = PortableSettingsFolder(QCoreApplication::applicationDirPath(), windows);
  if (portable.isEmpty()) return;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, portable);
}

QString RecoveryFolder() {
  QSettings settings;
  if (settings.format() == QSettings::IniFormat && QSettings::defaultFormat() == QSettings::IniFormat) {
    return QFileInfo(settings.fileName()).absolutePath();
  }
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
