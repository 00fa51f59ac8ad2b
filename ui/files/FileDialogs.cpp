#include "files/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kLastFolder = QStringLiteral("files/lastFolder");

QFileDialog& Dialog(QFileDialog::AcceptMode mode) {
  // Made once and never deleted (see FileDialogs.h).
  static QFileDialog* const open = new QFileDialog;
  static QFileDialog* const save = new QFileDialog;
  QFileDialog& dialog = mode == QFileDialog::AcceptOpen ? *open : *save;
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
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFolderOf(const QString& file) {
  QSettings().setValue(kLastFolder, QFileInfo(file).absolutePath());
}

QString AskFileToOpen(const QString& caption, const QString& filters) {
  QFileDialog& dialog = Dialog(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QString());
  return Ask(dialog, caption, filters);
}

QString AskFileToSave(const QString& caption, const QString& filters, const QString& suggested,
                      const QString& suffix) {
  QFileDialog& dialog = Dialog(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  return Ask(dialog, caption, filters, suggested);
}
