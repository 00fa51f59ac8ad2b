/*
 * Runs the open and save dialogs from two long-lived QFileDialog objects, created together at
 * first use and reused after that. A request goes through Dialog, which sets the mode, then Ask,
 * which fills in the caption, filters and starting folder, waits for the user and stores the
 * chosen file's folder in the settings for next time. A post routine deletes both dialogs as the
 * application object goes away.
 */
#include "files/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "files/AppSettings.h"
#include "files/FocusReturn.h"

namespace {

const QString kLastFolder = QStringLiteral("files/lastFolder");

QFileDialog* open_dialog = nullptr;
QFileDialog* save_dialog = nullptr;

// As the application ends. Where Qt's state would go to a file (not on
// Windows, where it goes to the registry), the dialogs are deleted, so that
// they free what they hold, with that state sent to a folder that is then
// removed.
void EndDialogs() {
#ifndef Q_OS_WIN
  QTemporaryDir discarded;
  if (!discarded.isValid()) return;
  // Has to precede the deletes, since the dialogs write their state in their destructors. The path
  // holds for the whole process, so native user settings opened after this also land in the folder
  // that is removed.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, discarded.path());
  delete open_dialog;
  delete save_dialog;
  open_dialog = nullptr;
  save_dialog = nullptr;
#endif
}

QFileDialog& Dialog(QFileDialog::AcceptMode mode) {
  // Both pointers are set and cleared together, so testing one is enough, and the routine is
  // registered once per pair.
  if (open_dialog == nullptr) {
    open_dialog = new QFileDialog;
    save_dialog = new QFileDialog;
    qAddPostRoutine(EndDialogs);
  }
  QFileDialog& dialog = mode == QFileDialog::AcceptOpen ? *open_dialog : *save_dialog;
  dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog")
                                                       : QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(mode);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  return dialog;
}

QString Ask(QFileDialog& dialog, const QString& caption, const QString& filters,
            const QString& suggested = {}) {
  // Built before the dialog opens, to note the window and control that have the focus now; its
  // destructor gives them back on every return, also after a cancel.
  const FocusReturn focus;
  dialog.setWindowTitle(caption);
  dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  dialog.setDirectory(LastFolder());
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString file = dialog.selectedFiles().front();
  RememberFolderOf(file);
  return file;
}

}  // namespace

QString LastFolder() {
  const QString last = QSettings().value(kLastFolder).toString();
  // The remembered folder may have been deleted or be on a drive that is gone.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFolderOf(const QString& file) {
  StoreSetting(kLastFolder, QFileInfo(file).absolutePath());
}

QString AskFileToOpen(const QString& caption, const QString& filters) {
  QFileDialog& dialog = Dialog(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QString());
  return Ask(dialog, caption, filters);
}

QString AskFileToSave(const QString& caption, const QString& filters, const QString& suggested,
                      const QString& suffix) {
  QFileDialog& dialog = Dialog(QFileDialog::AcceptSave);
  // Set at each call, as the reused dialog still has the suffix of the previous save.
  dialog.setDefaultSuffix(suffix);
  return Ask(dialog, caption, filters, suggested);
}
