#pragma once

// The file dialogs: each starts in the folder last used (the user's documents
// folder the first time) and remembers the folder chosen. They live as long
// as the program: Qt's file dialog writes its own state as it is destroyed,
// into a settings place of Qt's (the registry on Windows, QtProject.conf
// elsewhere), which this program keeps clean. After each, the keyboard and
// the mouse go back to the window that asked (FocusReturn.h).

#include <QString>

// The chosen file, or empty when the user cancelled.
QString AskFileToOpen(const QString& caption, const QString& filters);
// `suggested`: a file name to start with. `suffix`: added to a name typed
// without one.
QString AskFileToSave(const QString& caption, const QString& filters, const QString& suggested,
                      const QString& suffix);

// The folder the next dialog starts in.
QString LastFolder();
void RememberFolderOf(const QString& file);
