#include "files/SystemDocument.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include "log/LogPane.h"
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <new>
#include <optional>

#include "entry/LineEntry.h"
#include "files/AppSettings.h"
#include "files/CheckedFile.h"
#include "files/FileDialogs.h"
#include "files/FormMenuBar.h"
#include "runtime/conversions.h"

namespace {

const QString kProgram = QStringLiteral("Tavoreth");
const QString kRecentKey = QStringLiteral("files/recent");
constexpr int kRecentCount = 8;
const QString kSystemFilters = QStringLiteral(
    "連立方程式 (*.tsv *.csv *.txt);;TSV (*.tsv);;CSV (*.csv);;すべてのファイル (*)");

// The log as the file ログを保存 writes: its lines, each ended by LF, as
// solve-trace writes the trace.
QByteArray LogFileText(const LogPane& log) {
  const QString text = log.toPlainText();
  return text.isEmpty() ? QByteArray() : (text + u'\n').toUtf8();
}

QString Place(const files::ReadFailure& failure) {
  QString place = QStringLiteral("%1 行目").arg(failure.line);
  if (failure.kind == files::ReadFailure::Kind::kTooManyCells ||
      failure.kind == files::ReadFailure::Kind::kCountLineCells ||
      failure.kind == files::ReadFailure::Kind::kCellTooLong ||
      failure.kind == files::ReadFailure::Kind::kTextAfterQuote) {
    place += QStringLiteral(" %1 列目").arg(failure.cell);
  }
  return place;
}

QString Explain(const files::ReadFailure& failure) {
  using Kind = files::ReadFailure::Kind;
  switch (failure.kind) {
    case Kind::kTooManyRows:
      return QStringLiteral("表に入る方程式は 99 行までです");
    case Kind::kTooManyCells:
      return QStringLiteral("表に入る係数は 99 個までです");
    case Kind::kCountLineCells:
      return QStringLiteral("1 行目には変数の数だけを書きます");
    case Kind::kUnreadableByte:
      return QStringLiteral("先頭から %1 バイト目が UTF-8 または UTF-16 の文字として読めません")
          .arg(failure.byte_offset + 1);
    case Kind::kUnclosedQuote:
      return QStringLiteral("引用符 (\") が閉じていません");
    case Kind::kTextAfterQuote:
      return QStringLiteral("閉じた引用符の後に文字があります");
    case Kind::kCellTooLong:
      return QStringLiteral(
                 "セルの文字列が長すぎます (表のセルに入るのは %1 バイトまでです): 「%2…」")
          .arg(files::kLongestCellBytes)
          .arg(QString::fromStdString(files::Visible(failure.cell_start)));
    case Kind::kTextTooLong:
      return QStringLiteral("表に入る文字列は全部で %1 バイトまでです").arg(files::kMostTextBytes);
  }
  return {};
}

struct FileRead {
  std::optional<files::SystemText> text;
  QString error;
};

FileRead ReadWholeSystemFile(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    return {{}, OpenFailureText(path)};
  files::SystemReader reader =
      files::ReaderFor(QFileInfo(path).fileName().toStdString(), runtime::DecimalSeparator());
  for (;;) {
    const QByteArray piece = file.read(1 << 16);
    if (piece.isEmpty() && file.error() != QFileDevice::NoError) {
      return {{},
              QStringLiteral("「%1」を読めません: ディスクの読み込みに失敗しました")
                  .arg(QDir::toNativeSeparators(path))};
    }
    const std::string_view bytes(piece.constData(), static_cast<std::size_t>(piece.size()));
    if (piece.isEmpty() || !reader.Read(bytes)) break;
  }
  if (reader.Failure() || !reader.Finish()) {
    const files::ReadFailure& failure = *reader.Failure();
    return {{},
            QStringLiteral("「%1」を読み込めません。\n%2: %3")
                .arg(QDir::toNativeSeparators(path), Place(failure), Explain(failure))};
  }
  return {std::move(reader.Text()), {}};
}

// The reader's bounds keep a file's text small; memory may still run out
// where the machine has little of it.
FileRead ReadSystemFile(const QString& path) {
  try {
    return ReadWholeSystemFile(path);
  } catch (const std::bad_alloc&) {
    return {{},
            QStringLiteral("「%1」を読み込めません: メモリが足りません")
                .arg(QDir::toNativeSeparators(path))};
  }
}

files::Separator SeparatorToWrite(const QString& path) {
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) return files::Separator::kTab;
  return runtime::DecimalSeparator() == "," ? files::Separator::kSemicolon : files::Separator::kComma;
}

QStringList RecentFiles() { return QSettings().value(kRecentKey).toStringList(); }

std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return std::nullopt;
}

}  // namespace

SystemDocument::SystemDocument(const Parts& parts, std::function<void()> showSteps)
    : QObject(&parts.form), form_(parts.form), fields_(parts.fields), log_(parts.log) {
  BuildMenus(showSteps);
  PlaceMenuBarAbove(form_, *menu_bar_);
  // A menu is a window of its own, which the form's font does not reach;
  // the bar's overflow menu exists once the bar has been laid out.
  for (QMenu* menu : menu_bar_->findChildren<QMenu*>()) menu->setFont(form_.font());
  saved_ = ReadForm(fields_);
  form_.setAcceptDrops(true);
  // A file dropped anywhere on the form opens, also where a control takes
  // dropped text.
  for (QWidget* watched : {&form_, static_cast<QWidget*>(&log_), log_.viewport(),
                           static_cast<QWidget*>(&fields_.count), fields_.constants.viewport(),
                           fields_.coefficients.viewport()}) {
    watched->installEventFilter(this);
  }
  for (QTableWidget* grid : {&fields_.constants, &fields_.coefficients}) {
    connect(grid, &QTableWidget::itemChanged, this, &SystemDocument::NoteChange);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &SystemDocument::NoteChange);
    connect(grid->verticalHeader(), &QHeaderView::sectionMoved, this, &SystemDocument::NoteChange);
  }
  connect(&fields_.count, &QLineEdit::textChanged, this, &SystemDocument::NoteChange);
  // The desktop's logout may end the program without closing the window
  // and without room for a question: the texts go to the recovery copy.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this] {
            if (Modified()) WriteRecoveryCopy();
          },
          Qt::DirectConnection);
}

void SystemDocument::BuildMenus(const std::function<void()>& showSteps) {
  menu_bar_ = new QMenuBar(&form_);
  menu_bar_->setObjectName(QStringLiteral("MenuBar"));
  QMenu* file = menu_bar_->addMenu(QStringLiteral("ファイル(&F)"));
  file->setObjectName(QStringLiteral("FileMenu"));
  const auto add = [this, file](const char* name, const QString& text, QList<QKeySequence> keys,
                                auto slot) {
    QAction* action = file->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add("OpenAction", QStringLiteral("開く(&O)…"), {QKeySequence::Open}, [this] { AskOpen(); });
  add("SaveAction", QStringLiteral("保存(&S)"), {QKeySequence::Save}, [this] { Save(); });
  add("SaveAsAction", QStringLiteral("名前を付けて保存(&A)…"),
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveAs(); });
  recent_ = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
  recent_->setObjectName(QStringLiteral("RecentMenu"));
  connect(recent_, &QMenu::aboutToShow, this, &SystemDocument::FillRecentMenu);
  FillRecentMenu();
  file->addSeparator();
  add("SaveLogAction", QStringLiteral("ログを保存(&L)…"), {}, [this] { SaveLog(); });
  file->addSeparator();
  QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
  add("QuitAction", QStringLiteral("終了(&X)"), quit, [this] { form_.close(); });

  QMenu* view = menu_bar_->addMenu(QStringLiteral("表示(&V)"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  // Ctrl+T is the form's own shortcut; the menu shows it beside the text.
  QAction* steps = view->addAction(QStringLiteral("手順を表示(&S)\tCtrl+T"));
  steps->setObjectName(QStringLiteral("ShowStepsAction"));
  connect(steps, &QAction::triggered, this, showSteps);
}

void SystemDocument::AskOpen() {
  const QString path = AskFileToOpen(QStringLiteral("開く"), kSystemFilters);
  if (!path.isEmpty()) Open(path);
}

bool SystemDocument::Open(const QString& path) {
  // What is being typed goes in first, so that undoing the opening gives it back.
  CommitOpenEditor();
  const FileRead read = ReadSystemFile(path);
  if (!read.text) {
    Warn(read.error);
    return false;
  }
  WriteForm(fields_, *read.text, QStringLiteral("開く"));
  emit SystemReplaced();
  file_ = QFileInfo(path).absoluteFilePath();
  saved_ = ReadForm(fields_);
  RememberRecent(file_);
  RememberFolderOf(file_);
  UpdateTitle();
  return true;
}

// A cell being edited counts as typed: its editor takes the Return a user
// would press, which commits it.
void SystemDocument::CommitOpenEditor() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  for (QTableWidget* grid : {&fields_.constants, &fields_.coefficients}) {
    // Inside a grid's viewport, only an editor takes the focus.
    if (focus != grid->viewport() && grid->viewport()->isAncestorOf(focus)) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(focus, &enter);
    }
  }
}

bool SystemDocument::SaveTo(const QString& path) {
  CommitOpenEditor();
  const files::SystemText text = ReadForm(fields_);
  const std::string bytes = files::WriteSystem(text, SeparatorToWrite(path));
  // A failed save changes nothing: the title keeps its mark, the recovery
  // copy stays, and the file on the disk is the one saved before.
  if (const auto failure = SaveFileBytes(path, bytes)) {
    Warn(*failure);
    return false;
  }
  file_ = QFileInfo(path).absoluteFilePath();
  saved_ = text;
  RememberRecent(file_);
  RemoveRecoveryCopy();
  UpdateTitle();
  return true;
}

bool SystemDocument::Save() { return file_.isEmpty() ? SaveAs() : SaveTo(file_); }

bool SystemDocument::SaveAs() {
  const QString suggested = file_.isEmpty() ? QStringLiteral("連立方程式.tsv") : QFileInfo(file_).fileName();
  const QString path = AskFileToSave(QStringLiteral("名前を付けて保存"), kSystemFilters, suggested,
                                     QStringLiteral("tsv"));
  return !path.isEmpty() && SaveTo(path);
}

void SystemDocument::SaveLog() {
  const QString path = AskFileToSave(QStringLiteral("ログを保存"),
                                     QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"),
                                     QStringLiteral("ログ.txt"), QStringLiteral("txt"));
  if (!path.isEmpty()) SaveLogTo(path);
}

bool SystemDocument::SaveLogTo(const QString& path) {
  const QByteArray text = LogFileText(log_);
  const auto failure = SaveFileBytes(
      path, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (failure) Warn(*failure);
  return !failure;
}

void SystemDocument::FillRecentMenu() {
  recent_->clear();
  const QStringList files = RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    QAction* action =
        recent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    connect(action, &QAction::triggered, this, [this, path] { Open(path); });
  }
  recent_->setEnabled(!files.isEmpty());
}

void SystemDocument::RememberRecent(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentCount) files.removeLast();
  StoreSetting(kRecentKey, files);
  FillRecentMenu();
}

bool SystemDocument::Modified() const { return ReadForm(fields_) != saved_; }

void SystemDocument::NoteChange() {
  changed_since_copy_ = true;
  ScheduleTitle();
}

// A paste of a whole block changes thousands of cells; the title is worked
// out once after it.
void SystemDocument::ScheduleTitle() {
  if (title_pending_ || file_.isEmpty()) return;
  title_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    title_pending_ = false;
    UpdateTitle();
  });
}

void SystemDocument::UpdateTitle() {
  if (file_.isEmpty()) {
    form_.setWindowTitle(kProgram);
    return;
  }
  form_.setWindowTitle(QStringLiteral("%1[*] - %2").arg(QFileInfo(file_).fileName(), kProgram));
  form_.setWindowModified(Modified());
}

bool SystemDocument::MayClose() {
  CommitOpenEditor();
  if (!Modified()) {
    if (!offer_open_) RemoveRecoveryCopy();
    return true;
  }
  if (file_.isEmpty()) {
    // Nothing to ask of a user who has no file: the texts wait in the
    // recovery copy for the next start.
    WriteRecoveryCopy();
    return true;
  }
  QMessageBox box(QMessageBox::Warning, kProgram,
                  QStringLiteral("「%1」への変更を保存しますか?").arg(QFileInfo(file_).fileName()),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &form_);
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("保存しない"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Save();
    case QMessageBox::Discard:
      RemoveRecoveryCopy();
      return true;
    default:
      return false;
  }
}

bool SystemDocument::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Once the user edits the log, an editor of its own covers the log's
    // viewport and takes the drops there.
    case QEvent::ChildPolished:
      if (watched == &log_) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (auto* editor = qobject_cast<QAbstractScrollArea*>(child)) {
          editor->viewport()->installEventFilter(this);
        }
      }
      return false;
    case QEvent::Close:
      if (watched == &form_ && !MayClose()) {
        event->ignore();
        return true;
      }
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DroppedFile(drag->mimeData())) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::optional<QString> file = DroppedFile(drop->mimeData());
      if (!file) return false;
      drop->acceptProposedAction();
      // The drag's source waits for the drop to end; a box must not hold it.
      QTimer::singleShot(0, this, [this, path = *file] { Open(path); });
      return true;
    }
    default:
      return false;
  }
}

void SystemDocument::KeepRecoveryCopies(const QString& folder, std::chrono::milliseconds interval) {
  recovery_folder_ = folder;
  if (recovery_timer_ == nullptr) {
    recovery_timer_ = new QTimer(this);
    // Reading every cell costs as much as the texts are long: an idle form
    // is not read again.
    connect(recovery_timer_, &QTimer::timeout, this, [this] {
      if (!changed_since_copy_) return;
      if (Modified()) {
        WriteRecoveryCopy();
      } else {
        changed_since_copy_ = false;
      }
    });
  }
  recovery_timer_->start(interval);
}

void SystemDocument::Start(const QStringList& arguments, const QString& recoveryFolder) {
  // A kill loses no more than the texts of the last few seconds.
  KeepRecoveryCopies(recoveryFolder, std::chrono::seconds(3));
  OfferRecovery();
  if (arguments.size() > 1) Open(arguments[1]);
}

QString SystemDocument::RecoveryFile() const {
  return QDir(recovery_folder_).filePath(QStringLiteral("recovery.tsv"));
}

QString SystemDocument::RecoveryOrigin() const {
  return QDir(recovery_folder_).filePath(QStringLiteral("recovery-origin.txt"));
}

void SystemDocument::WriteRecoveryCopy() {
  if (recovery_folder_.isEmpty()) return;
  const std::string bytes = files::WriteSystem(ReadForm(fields_));
  if (bytes == recovery_written_ && QFileInfo::exists(RecoveryFile())) {
    changed_since_copy_ = false;
    return;
  }
  QDir().mkpath(recovery_folder_);
  // A copy that could not be written is tried again at the next tick. It
  // holds the user's unsaved work: the user's alone, never through a link.
  const files::WriteOptions private_file{.privateFile = true, .followSymlink = false};
  if (!SaveFileBytes(RecoveryFile(), bytes, private_file) &&
      !SaveFileBytes(RecoveryOrigin(), file_.toStdString(), private_file)) {
    recovery_written_ = bytes;
    changed_since_copy_ = false;
  }
}

void SystemDocument::RemoveRecoveryCopy() {
  if (recovery_folder_.isEmpty()) return;
  QFile::remove(RecoveryFile());
  QFile::remove(RecoveryOrigin());
  recovery_written_.clear();
}

void SystemDocument::OfferRecovery() {
  if (recovery_folder_.isEmpty() || !QFileInfo::exists(RecoveryFile())) return;
  auto* box = new QMessageBox(QMessageBox::Information, kProgram,
                              QStringLiteral("前回、保存されないまま閉じた内容があります。復元しますか?"),
                              QMessageBox::NoButton, &form_);
  box->setObjectName(QStringLiteral("RecoveryOffer"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  QPushButton* restore = box->addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
  restore->setObjectName(QStringLiteral("RestoreButton"));
  QPushButton* discard = box->addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
  discard->setObjectName(QStringLiteral("DiscardButton"));
  box->addButton(QStringLiteral("後で"), QMessageBox::RejectRole)
      ->setObjectName(QStringLiteral("LaterButton"));
  offer_open_ = true;
  // 後で, Escape or the box's close button leave the copy for the next start.
  connect(box, &QMessageBox::buttonClicked, this, [this, restore, discard](QAbstractButton* button) {
    if (button != restore && button != discard) return;
    offer_open_ = false;
    if (button == restore) Restore();
    if (button == discard) RemoveRecoveryCopy();
  });
  box->show();
}

void SystemDocument::Restore() {
  const FileRead read = ReadSystemFile(RecoveryFile());
  if (!read.text) {
    Warn(read.error);
    return;
  }
  QFile origin(RecoveryOrigin());
  const QString path = origin.open(QIODevice::ReadOnly) ? QString::fromUtf8(origin.readAll()) : QString();
  WriteForm(fields_, *read.text, QStringLiteral("復元"));
  emit SystemReplaced();
  // The copy is of the system it names, or of one without a file, even
  // where a file opened at the start stands in the form meanwhile.
  file_ = path;
  if (!path.isEmpty()) {
    const FileRead original = ReadSystemFile(path);
    if (original.text) saved_ = *original.text;
  }
  recovery_written_ = files::WriteSystem(*read.text);
  UpdateTitle();
}

void SystemDocument::Warn(const QString& text) {
  QMessageBox box(QMessageBox::Warning, kProgram, text, QMessageBox::Ok, &form_);
  box.setObjectName(QStringLiteral("FileErrorBox"));
  box.exec();
}
