#pragma once

// The form's system as a document: the ファイル menu (open, save, save as,
// recent files, save the log, quit) and the menu of the steps view, the file
// named in the title with Qt's [*] mark while it differs from what was saved,
// files dropped onto the window, and nothing typed lost when the window
// closes or another file replaces it: a form with a file (or one whose
// recovery copy cannot be written) asks whether to save it, a file changed on
// disk since it was read is not overwritten without a question, and unsaved
// texts are kept in a recovery copy of this window's own (RecoveryCopies.h)
// that the next start offers to restore.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "files/FormText.h"
#include "files/system_file.h"

class QMenu;
class QMenuBar;
class LogPane;
class RecoveryCopies;
namespace files {
struct LeftCopy;
}
class QWidget;

class SystemDocument final : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    QWidget& form;
    FormFields fields;
    LogPane& log;
  };
  // `showSteps` opens the steps view, as Ctrl+T does.
  SystemDocument(const Parts& parts, std::function<void()> showSteps);

  QMenuBar& MenuBar() { return *menu_bar_; }

  // Each says what went wrong in a box and returns whether it succeeded.
  bool Open(const QString& path);
  bool SaveTo(const QString& path);
  bool Save();
  bool SaveAs();
  bool SaveLogTo(const QString& path);

  // The file open, or empty.
  const QString& FileName() const { return file_; }
  // Whether the texts differ from the file's, or from the form's first
  // texts while no file is open.
  bool Modified() const;

  // Keeps this window's recovery copy in `folder`, written every
  // `interval` while the texts are unsaved; nullopt where no folder is known,
  // which the window says. Without this call none is kept (the tests' forms).
  void KeepRecoveryCopies(const std::optional<QString>& folder, std::chrono::milliseconds interval);
  // Offers the copies that windows ended uncleanly left, each in a box the
  // user may ignore; the form keeps its texts unless the user takes one.
  void OfferRecovery();

  // What the program does as it starts: keeps recovery copies in
  // `recoveryFolder`, takes in the one copy an earlier version left in
  // `oldRecoveryFolder`, offers those left, and opens the file named on the
  // command line (`arguments` as QCoreApplication::arguments gives them).
  void Start(const QStringList& arguments, const std::optional<QString>& recoveryFolder,
             const QString& oldRecoveryFolder = {});

  // The session ends with no room for a question (the desktop's logout, a
  // SIGTERM): unsaved texts, an open editor's included, go to the copy.
  void KeepForEndOfSession();
  // The program ends without closing the window (SIGTERM, SIGHUP): as
  // KeepForEndOfSession, and with nothing unsaved the window's files go as
  // at a close.
  void EndWithoutClosing();

 signals:
  // Another system has replaced the form's texts (opened or restored).
  void SystemReplaced();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus(const std::function<void()>& showSteps);
  void AskOpen();
  // Opens `path` as the user asked it, once unsaved changes are dealt with.
  void OpenAsked(const QString& path);
  // Asks whether to save unsaved texts (保存 / 保存しない / キャンセル);
  // returns whether to go on.
  bool SaveOrDiscard();
  // Whether another system may replace the form's texts: unsaved ones
  // (an open editor's included) are asked about first.
  bool MayReplaceTexts();
  // Whether `path`, the file open, may be written: asks where it changed or
  // went on disk since it was read or saved.
  bool MayOverwrite(const QString& path);
  void RecordDiskState();
  void SaveLog();
  void FillRecentMenu();
  void RememberRecent(const QString& path);
  void CommitOpenEditor();
  // A text or a row's or column's place changed.
  void NoteChange();
  void ScheduleTitle();
  void UpdateTitle();
  // Whether the window may close; asks where a file is open.
  bool MayClose();
  void FollowCellEditor(QWidget* focus);
  bool Restore(const files::LeftCopy& copy);
  void Warn(const QString& text);

  QWidget& form_;
  const FormFields fields_;
  LogPane& log_;
  QMenuBar* menu_bar_ = nullptr;
  QMenu* recent_ = nullptr;
  QString file_;
  files::SystemText saved_;
  bool title_pending_ = false;
  RecoveryCopies* recovery_ = nullptr;
  // The file open as it was on disk when read or last saved.
  struct DiskState {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const DiskState&) const = default;
  };
  DiskState on_disk_;
};
