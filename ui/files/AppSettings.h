#pragma once

// Where the program keeps what it remembers (the recent files, the last
// folder, the recovery copies of unsaved texts): the platform's own place for
// settings (QSettings' native format), except in the portable Windows folder,
// which keeps them in an INI file of its own beside the program and writes
// nothing to the registry.

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// The folder of a portable copy's settings, or empty where the program is
// installed (the installer's uninstaller is beside it) or cannot write its
// own folder. `windows`: whether the program runs on Windows, the only
// system with a portable copy.
QString PortableSettingsFolder(const QString& programFolder, bool windows);

// Names the application for QSettings and QStandardPaths and, in a portable
// copy, points QSettings at its folder. Call once, before any settings are
// read.
void InstallSettings();

// The folder of the recovery copies: "recovery" in the portable settings'
// folder, or the platform's own (files::DefaultRecoveryFolder); none where
// no folder is known (HOME unset).
std::optional<QString> RecoveryFolder();
// Where earlier versions kept their one recovery copy: the portable
// settings' folder, or Qt's folder for the application's data.
QString OldRecoveryFolder();

// Stores the values and writes the settings' file at once, checking that it
// was written; returns false where it was not (a full or read-only disk),
// which is said once a run on standard error. QSettings writes its own file
// (replacing it whole, as the program's writer does); the settings hold
// conveniences only (recent files, places, switches), so a failure is no
// reason for a box.
bool StoreSettings(std::initializer_list<std::pair<QString, QVariant>> values);
inline bool StoreSetting(const QString& key, const QVariant& value) {
  return StoreSettings({{key, value}});
}
