/*
 * Chooses between the platform's settings and an INI file beside the program, and derives the
 * recovery folders from that choice. InstallSettings makes the choice once by changing QSettings'
 * process-wide defaults; the other functions keep no copy of it but read it back from a
 * default-constructed QSettings. It therefore has to run before them, and after the application
 * object exists, whose folder it asks for.
 */
#include "files/AppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "files/recovery_store.h"

namespace {

const QString kUninstaller = QStringLiteral("uninstall.exe");

bool CanWriteIn(const QString& folder) {
  // Really creates a file, which the destructor removes again, instead of trusting permission
  // flags.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
  return probe.open();
}

// The portable copy's settings folder, or empty where settings are native.
QString PortableFolderInUse() {
  QSettings settings;
  if (settings.format() == QSettings::IniFormat &&
      QSettings::defaultFormat() == QSettings::IniFormat) {
    // QSettings adds the organization's name to the path it was given, so with the program in C:/T
    // the file is C:/T/settings/tavoreth/tavoreth.ini and the folder returned is
    // C:/T/settings/tavoreth.
    return QFileInfo(settings.fileName()).absolutePath();
  }
  return {};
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

QString OldRecoveryFolder() {
  const QString portable = PortableFolderInUse();
  return portable.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                            : portable;
}

std::optional<QString> RecoveryFolder() {
  const QString portable = PortableFolderInUse();
  if (!portable.isEmpty()) return QDir(portable).filePath(QStringLiteral("recovery"));
  const std::optional<std::filesystem::path> folder = files::DefaultRecoveryFolder();
  if (!folder) return std::nullopt;
#ifdef Q_OS_WIN
  return QString::fromStdWString(folder->wstring());
#else
  return QString::fromStdString(folder->string());
#endif
}

bool StoreSettings(std::initializer_list<std::pair<QString, QVariant>> values) {
  QSettings settings;
  for (const auto& [key, value] : values) settings.setValue(key, value);
  // Without this the write would wait until the object is destroyed, too late for status() to
  // report its failure.
  settings.sync();
  if (settings.status() == QSettings::NoError) return true;
  static bool said = false;
  if (!said) {
    said = true;
    qWarning().noquote() << QStringLiteral("設定を保存できません: %1")
                                .arg(QDir::toNativeSeparators(settings.fileName()));
  }
  return false;
}
