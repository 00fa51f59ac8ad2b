#pragma once

// Where the program keeps what it remembers (the recent files, the last
// folder, the recovery copies of unsaved texts): the platform's own place for
// settings (QSettings' native format), except in the portable Windows folder,
// which keeps them in an INI file of its own beside the program and writes
// nothing to the registry.

#include <QString>
#include <optional>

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
