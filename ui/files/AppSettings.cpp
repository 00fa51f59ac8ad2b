#include "files/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "files/recovery_store.h"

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

std::optional<QString> RecoveryFolder() {
  QSettings settings;
  if (settings.format() == QSettings::IniFormat && QSettings::defaultFormat() == QSettings::IniFormat) {
    return QDir(QFileInfo(settings.fileName()).absolutePath()).filePath(QStringLiteral("recovery"));
  }
  const std::optional<std::filesystem::path> folder = files::DefaultRecoveryFolder();
  if (!folder) return std::nullopt;
#ifdef Q_OS_WIN
  return QString::fromStdWString(folder->wstring());
#else
  return QString::fromStdString(folder->string());
#endif
}
