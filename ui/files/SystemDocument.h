#pragma once

// The form's system as a document: the ファイル menu (open, save, save as,
// recent files, save the log, quit) and the menu of the steps view, the file
// named in the title with Qt's [*] mark while it differs from what was saved,
// files dropped onto the window, and nothing typed lost when the window
// closes: a form with a file asks whether to save it, and unsaved texts are
// kept in a recovery copy, written every few seconds while they change, that
// the next start offers to restore.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "files/FormText.h"
#include "files/system_file.h"

class QMenu;
class QMenuBar;
class LogPane;
class QTimer;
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

  // Keeps the recovery copy in `folder`, written every `interval` while the
  // texts are unsaved. Without this call none is kept (the tests' forms).
  void KeepRecoveryCopies(const QString& folder, std::chrono::milliseconds interval);
  // Offers the copy an earlier run left, if any, in a box the user may
  // ignore; the form keeps its texts unless the user takes it.
  void OfferRecovery();

  // What the program does as it starts: keeps recovery copies in
  // `recoveryFolder`, offers the one left, and opens the file named on the
  // command line (`arguments` as QCoreApplication::arguments gives them).
  void Start(const QStringList& arguments, const QString& recoveryFolder);

 signals:
  // Another system has replaced the form's texts (opened or restored).
  void SystemReplaced();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus(const std::function<void()>& showSteps);
  void AskOpen();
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
  void WriteRecoveryCopy();
  void RemoveRecoveryCopy();
  QString RecoveryFile() const;
  QString RecoveryOrigin() const;
  void Restore();
  void Warn(const QString& text);

  QWidget& form_;
  const FormFields fields_;
  LogPane& log_;
  QMenuBar* menu_bar_ = nullptr;
  QMenu* recent_ = nullptr;
  QString file_;
  files::SystemText saved_;
  bool title_pending_ = false;
  QString recovery_folder_;
  QTimer* recovery_timer_ = nullptr;
  std::string recovery_written_;
  // Whether the form changed since the recovery copy was last written: the
  // timer reads the form only then.
  bool changed_since_copy_ = false;
  bool offer_open_ = false;
};
