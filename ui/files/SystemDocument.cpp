/*
 * Ties the form to a file on disk: menus, drops and the recent list lead to opening and saving,
 * and `saved_` holds the texts against which the form is compared to tell whether something is
 * unsaved. Opening reads the whole file first, then replaces the form's texts; a save writes what
 * the form holds. After either, the saved texts, the file's recorded disk state and the title are
 * renewed. Edits mark the recovery copy as due and schedule the title. A cell editor's text
 * reaches the grid only when committed, so this comes before saving, closing or replacing.
 */
#include "files/SystemDocument.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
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
#include "files/FocusReturn.h"
#include "files/FormMenuBar.h"
#include "files/RecoveryCopies.h"
#include "files/recovery_store.h"
#include "log/LogPane.h"
#include "runtime/conversions.h"

namespace {

const QString kProgram = QStringLiteral("Tavoreth");
const QString kRecentKey = QStringLiteral("files/recent");
const QString kNewLogKey = QStringLiteral("log/newEachCalculation");
constexpr int kRecentCount = 8;
const QString kSystemFilters = QStringLiteral(
    "連立方程式 (*.tsv *.csv *.txt);;TSV (*.tsv);;CSV (*.csv);;すべてのファイル (*)");

// The log as the file ログを保存 writes: its lines, each ended by LF, as
// solve-trace writes the trace.
QByteArray LogFileText(const LogPane& log) {
  const QString text = log.toPlainText();
  // An empty log gives an empty file, not a lone line feed.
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
      // The offset counts from 0 and the message from 1: offset 0 is told as byte 1.
      return QStringLiteral("先頭から %1 バイト目が UTF-8 または UTF-16 の文字として読めません")
          .arg(failure.byte_offset + 1);
    case Kind::kUnclosedQuote:
      return QStringLiteral("引用符 (\") が閉じていません");
    case Kind::kTextAfterQuote:
      return QStringLiteral("閉じた引用符の後に文字があります");
    case Kind::kCellTooLong:
      // The file's own text is put in last, so that a "%1" inside it is not taken for a place to
      // fill.
      return QStringLiteral(
                 "セルの文字列が長すぎます (表のセルに入るのは %1 バイトまでです): 「%2…」")
          .arg(files::kLongestCellBytes)
          .arg(QString::fromStdString(files::Visible(failure.cell_start)));
    case Kind::kTextTooLong:
      return QStringLiteral("表に入る文字列は全部で %1 バイトまでです").arg(files::kMostTextBytes);
  }
  return {};
}

// Either `text` is set or `error` holds the message for the user.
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
    // Read in pieces of 65536 bytes. An empty piece means the end of the file or a failed read,
    // and only the file's error state tells which.
    const QByteArray piece = file.read(1 << 16);
    if (piece.isEmpty() && file.error() != QFileDevice::NoError) {
      return {{},
              QStringLiteral("「%1」を読めません: ディスクの読み込みに失敗しました")
                  .arg(QDir::toNativeSeparators(path))};
    }
    const std::string_view bytes(piece.constData(), static_cast<std::size_t>(piece.size()));
    // The reader's false stops the loop at once: the rest of a file that is already refused is not
    // read.
    if (piece.isEmpty() || !reader.Read(bytes)) break;
  }
  // Finish runs only where no piece failed. The failure is dereferenced after either case, so this
  // relies on a false Finish leaving one set.
  if (reader.Failure() || !reader.Finish()) {
    const files::ReadFailure& failure = *reader.Failure();
    // One call fills all three places, so that a "%2" in the path stays as it is.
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

// Tabs for every ending but .csv. There the comma separates cells unless it is the decimal
// separator: 1,5 would then fall into two cells, so a semicolon is written.
files::Separator SeparatorToWrite(const QString& path) {
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) return files::Separator::kTab;
  return runtime::DecimalSeparator() == "," ? files::Separator::kSemicolon : files::Separator::kComma;
}

QStringList RecentFiles() { return QSettings().value(kRecentKey).toStringList(); }

// The first local file is taken and other URLs are passed over. With nullopt the event filter lets
// the event through, so that a control can still take dropped text.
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
  // The order counts: the bar needs its menus before its height is measured, and the recovery
  // copies put their notice in that bar.
  BuildMenus(showSteps);
  PlaceMenuBarAbove(form_, *menu_bar_);
  recovery_ = new RecoveryCopies(
      form_, *menu_bar_,
      {.unsaved_texts = [this]() -> std::optional<std::string> {
         // Compared as typed, so a half-typed cell already counts as unsaved here, while Modified
         // sees only what the grids hold.
         const files::SystemText typed = ReadFormAsTyped(fields_);
         if (typed == saved_) return std::nullopt;
         return files::WriteSystem(typed);
       },
       .file = [this] { return file_; },
       .restore = [this](const files::LeftCopy& copy) { return Restore(copy); }});
  // A menu is a window of its own, which the form's font does not reach;
  // the bar's overflow menu exists once the bar has been laid out.
  for (QMenu* menu : menu_bar_->findChildren<QMenu*>()) menu->setFont(form_.font());
  // The texts the form starts with count as saved, so that an untouched form raises no question.
  saved_ = ReadForm(fields_);
  form_.setAcceptDrops(true);
  // A file dropped anywhere on the form opens, also where a control takes
  // dropped text.
  for (QWidget* watched : {&form_, static_cast<QWidget*>(&log_), log_.viewport(),
                           static_cast<QWidget*>(&fields_.count), fields_.constants.viewport(),
                           fields_.coefficients.viewport()}) {
    // Scroll areas receive drags at their viewport, so the viewports are watched too. The form's
    // own Close event comes through the same filter.
    watched->installEventFilter(this);
  }
  for (QTableWidget* grid : {&fields_.constants, &fields_.coefficients}) {
    connect(grid, &QTableWidget::itemChanged, this, &SystemDocument::NoteChange);
    // The texts are read by screen position, so moving a column or row changes them though no item
    // changes.
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &SystemDocument::NoteChange);
    connect(grid->verticalHeader(), &QHeaderView::sectionMoved, this, &SystemDocument::NoteChange);
  }
  connect(&fields_.count, &QLineEdit::textChanged, this, &SystemDocument::NoteChange);
  // What is typed in a cell editor counts before Return takes it.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FollowCellEditor(now); });
  // The desktop's logout may end the program without closing the window
  // and without room for a question: the texts go to the recovery copy.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &SystemDocument::KeepForEndOfSession,
          Qt::DirectConnection);
  // Direct for the same reason as above: the write is over before the signal returns and the
  // session goes on ending.
  connect(qApp, &QGuiApplication::saveStateRequest, this, &SystemDocument::KeepForEndOfSession,
          Qt::DirectConnection);
}

// Cell editors come and go, so each is picked up when it gets the focus. The count entry is left
// out because the constructor already watches it. An editor focused twice is still connected once,
// and installing the same filter again adds no second one.
void SystemDocument::FollowCellEditor(QWidget* focus) {
  auto* editor = qobject_cast<LineEntry*>(focus);
  if (editor == nullptr || editor == &fields_.count) return;
  connect(editor, &QLineEdit::textChanged, recovery_, &RecoveryCopies::NoteChange,
          Qt::UniqueConnection);
  // A text past the ordinary entry's length changes without textChanged.
  editor->installEventFilter(this);
}

void SystemDocument::KeepForEndOfSession() { recovery_->WriteNow(); }

// Ends without asking anything: unsaved texts are written to the recovery copy and stay there, and
// the copy is ended only where the form, open editor included, equals what was saved.
void SystemDocument::EndWithoutClosing() {
  recovery_->WriteNow();
  if (ReadFormAsTyped(fields_) == saved_) recovery_->End();
}

void SystemDocument::BuildMenus(const std::function<void()>& showSteps) {
  menu_bar_ = new QMenuBar(&form_);
  menu_bar_->setObjectName(QStringLiteral("MenuBar"));
  QMenu* file = menu_bar_->addMenu(QStringLiteral("ファイル(&F)"));
  file->setObjectName(QStringLiteral("FileMenu"));
  // An empty key list gives an action without a shortcut. The slot may take the action's checked
  // state or leave it out, as the log's switch and the other entries do.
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
  // Filled anew at each opening, as the stored list may have changed since.
  connect(recent_, &QMenu::aboutToShow, this, &SystemDocument::FillRecentMenu);
  // Also filled now: an empty list disables the menu, and it should show that from the start.
  FillRecentMenu();
  file->addSeparator();
  add("SaveLogAction", QStringLiteral("ログを保存(&L)…"), {}, [this] { SaveLog(); });
  add("ClearLogAction", QStringLiteral("ログを消去(&E)"), {}, [this] { log_.ClearLog(); });
  // Kept between sessions: a class may want each calculation's log alone.
  QAction* fresh = add("NewLogEachCalculationAction",
                       QStringLiteral("計算のたびにログを新しくする(&N)"), {}, [this](bool on) {
                         log_.SetStartsNewLog(on);
                         QSettings().setValue(kNewLogKey, on);
                       });
  fresh->setCheckable(true);
  fresh->setChecked(QSettings().value(kNewLogKey, false).toBool());
  // setChecked emits toggled but not triggered, so the slot above does not run for the stored
  // value and the log is told here.
  log_.SetStartsNewLog(fresh->isChecked());
  file->addSeparator();
  // The list may be empty on a platform without a standard key for quitting.
  QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
  // close() sends the Close event that eventFilter answers, so quitting asks about unsaved texts
  // just as the window's close button does.
  add("QuitAction", QStringLiteral("終了(&X)"), quit, [this] { form_.close(); });

  QMenu* view = menu_bar_->addMenu(QStringLiteral("表示(&V)"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  // Ctrl+T is the form's own shortcut; the menu shows it beside the text.
  QAction* steps = view->addAction(QStringLiteral("手順を表示(&S)\tCtrl+T"));
  steps->setObjectName(QStringLiteral("ShowStepsAction"));
  connect(steps, &QAction::triggered, this, showSteps);
}

void SystemDocument::AskOpen() {
  // Settled before the file dialog appears, so that the user does not choose a file only to be
  // stopped by the question afterwards.
  if (!MayReplaceTexts()) return;
  const QString path = AskFileToOpen(QStringLiteral("開く"), kSystemFilters);
  if (!path.isEmpty()) Open(path);
}

void SystemDocument::OpenAsked(const QString& path) {
  if (MayReplaceTexts()) Open(path);
}

// True where nothing is unsaved, where it has now been saved, or where the user agreed to lose it.
// Discarding only gives leave: the form keeps its texts until WriteForm replaces them, so a
// cancelled file dialog or an unreadable file loses nothing.
bool SystemDocument::MayReplaceTexts() {
  CommitOpenEditor();
  return !Modified() || SaveOrDiscard();
}

// Asks nothing about unsaved texts; AskOpen and OpenAsked do so before they call it.
bool SystemDocument::Open(const QString& path) {
  // What is being typed goes in first, so that undoing the opening gives it back.
  CommitOpenEditor();
  // The whole file is read before the form is touched: after a failure the grids, `file_` and
  // `saved_` are as they were, apart from the committed editor.
  const FileRead read = ReadSystemFile(path);
  if (!read.text) {
    Warn(read.error);
    return false;
  }
  WriteForm(fields_, *read.text, QStringLiteral("開く"));
  emit SystemReplaced();
  file_ = QFileInfo(path).absoluteFilePath();
  // Read back from the form rather than copied from the file, so that later comparisons set one
  // reading of the grids against another and a difference in how they hold a text is no edit.
  saved_ = ReadForm(fields_);
  // Looks at `file_`, so it has to follow the assignment above.
  RecordDiskState();
  // The next tick finds the form equal to `saved_` and removes a recovery copy of the texts just
  // replaced.
  recovery_->NoteChange();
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
      // sendEvent returns only after the editor has handled the key, so the caller can read the
      // grids right away.
      QApplication::sendEvent(focus, &enter);
    }
  }
}

// Both ways of saving end here. False means that the user declined to overwrite or that the write
// failed, and SaveOrDiscard hands it on to stop a closing or an opening.
bool SystemDocument::SaveTo(const QString& path) {
  CommitOpenEditor();
  if (!MayOverwrite(path)) return false;
  const files::SystemText text = ReadForm(fields_);
  const std::string bytes = files::WriteSystem(text, SeparatorToWrite(path));
  // A failed save changes nothing: the title keeps its mark, the recovery
  // copy stays, and the file on the disk is the one saved before.
  if (const auto failure = SaveFileBytes(path, bytes)) {
    Warn(*failure);
    return false;
  }
  file_ = QFileInfo(path).absoluteFilePath();
  // Exactly the texts that were written, without reading the form again.
  saved_ = text;
  RecordDiskState();
  RememberRecent(file_);
  // Removes the copy but does not end the store: the window stays open and later edits need a copy
  // again.
  recovery_->RemoveOwn();
  UpdateTitle();
  return true;
}

bool SystemDocument::Save() { return file_.isEmpty() ? SaveAs() : SaveTo(file_); }

bool SystemDocument::SaveAs() {
  const QString suggested = file_.isEmpty() ? QStringLiteral("連立方程式.tsv") : QFileInfo(file_).fileName();
  const QString path = AskFileToSave(QStringLiteral("名前を付けて保存"), kSystemFilters, suggested,
                                     QStringLiteral("tsv"));
  // An empty path means the dialog was cancelled, which counts as not saved.
  return !path.isEmpty() && SaveTo(path);
}

void SystemDocument::SaveLog() {
  const QString path = AskFileToSave(QStringLiteral("ログを保存"),
                                     QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"),
                                     QStringLiteral("ログ.txt"), QStringLiteral("txt"));
  if (!path.isEmpty()) SaveLogTo(path);
}

// A log is no system file: `file_`, `saved_` and the recent list stay as they are.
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
    // The digit after & is the entry's access key. RememberRecent keeps at most eight paths, so
    // one digit is enough.
    QAction* action =
        recent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    // The path is captured by value, as the local list is gone when the action is triggered.
    connect(action, &QAction::triggered, this, [this, path] { OpenAsked(path); });
  }
  recent_->setEnabled(!files.isEmpty());
}

void SystemDocument::RememberRecent(const QString& path) {
  QStringList files = RecentFiles();
  // Removed first, so that a file opened again moves to the front instead of standing twice: a, b,
  // c becomes c, a, b. The callers pass absolute paths, so one file is not listed under several
  // relative spellings.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentCount) files.removeLast();
  StoreSetting(kRecentKey, files);
  FillRecentMenu();
}

// Reads the whole form at each call. An open editor's text is not seen, which is why
// MayReplaceTexts and MayClose commit it first.
bool SystemDocument::Modified() const { return ReadForm(fields_) != saved_; }

void SystemDocument::NoteChange() {
  recovery_->NoteChange();
  ScheduleTitle();
}

// A paste of a whole block changes thousands of cells; the title is worked
// out once after it.
void SystemDocument::ScheduleTitle() {
  // Without a file the title is the program's name and carries no mark, so there is nothing to
  // work out. Otherwise the first change queues one update and further ones are dropped until it
  // runs.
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
  // Qt shows the mark of a modified window where [*] stands, so the title has to hold it before
  // setWindowModified is called.
  form_.setWindowTitle(QStringLiteral("%1[*] - %2").arg(QFileInfo(file_).fileName(), kProgram));
  form_.setWindowModified(Modified());
}

// Answers the form's Close event; false keeps the window open.
bool SystemDocument::MayClose() {
  CommitOpenEditor();
  if (Modified()) {
    // Without a file the texts wait in the recovery copy for the next
    // start; where it cannot be written, the user is asked as for a file.
    if (file_.isEmpty() && (!recovery_->Kept() || recovery_->WriteNow())) return true;
    if (!SaveOrDiscard()) return false;
  }
  // Reached when nothing is unsaved, after a save, or when the user discarded the texts. The early
  // return above skips this, so that the copy just written is still there at the next start.
  recovery_->End();
  return true;
}

bool SystemDocument::SaveOrDiscard() {
  // Declared before the box and so destroyed after it: the focus goes back once the box is gone.
  const FocusReturn focus;
  const QString question =
      file_.isEmpty()
          ? QStringLiteral("保存していない内容を保存しますか?")
          : QStringLiteral("「%1」への変更を保存しますか?").arg(QFileInfo(file_).fileName());
  QMessageBox box(QMessageBox::Warning, kProgram, question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &form_);
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("保存しない"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      // A cancelled file dialog or a failed write gives false here too, so the texts are not given
      // up by choosing to save.
      return Save();
    case QMessageBox::Discard:
      return true;
    // Cancel, and likewise Escape or the box's close button.
    default:
      return false;
  }
}

// Notes whether the file exists, its size and its time of change after each opening, save or
// restore, for MayOverwrite to compare with.
void SystemDocument::RecordDiskState() {
  const QFileInfo info(file_);
  on_disk_ = {info.exists(), info.size(), info.lastModified()};
}

bool SystemDocument::MayOverwrite(const QString& path) {
  const FocusReturn focus;
  // Only the document's own file has a recorded state to compare with; any other path passes
  // without a question here.
  if (file_.isEmpty() || QFileInfo(path).absoluteFilePath() != file_) return true;
  const QFileInfo info(file_);
  // Recorded with 120 bytes and now 125, or gone altogether, the file differs from its record and
  // the user is asked.
  if (DiskState{info.exists(), info.size(), info.lastModified()} == on_disk_) return true;
  const QString name = QFileInfo(file_).fileName();
  const QString text =
      info.exists() ? QStringLiteral(
                          "「%1」は、読み込んだ後か保存した後に、ほかで変更されています。"
                          "上書きしますか?")
                          .arg(name)
                    : QStringLiteral(
                          "「%1」は、読み込んだ後か保存した後に、削除されたか移されています。"
                          "この名前で保存し直しますか?")
                          .arg(name);
  QMessageBox box(QMessageBox::Warning, kProgram, text, QMessageBox::NoButton, &form_);
  box.setObjectName(QStringLiteral("ChangedOnDiskBox"));
  QPushButton* overwrite = box.addButton(
      info.exists() ? QStringLiteral("上書き") : QStringLiteral("保存"), QMessageBox::AcceptRole);
  overwrite->setObjectName(QStringLiteral("OverwriteButton"));
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Nothing is lost by waiting: the safe answer is the default.
  box.setDefaultButton(cancel);
  box.exec();
  // Escape acts as the reject button, so only a click on the first button lets the save go on.
  return box.clickedButton() == overwrite;
}

// True keeps the event from the watched widget, false lets it through. Keys are let through and
// merely noted.
bool SystemDocument::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Typing in an open cell editor, also where its text is too long for
    // textChanged.
    case QEvent::KeyPress:
    case QEvent::InputMethod:
      // The filter runs before the editor has the key, so the text is not read here: the mark
      // makes the next tick read it.
      recovery_->NoteChange();
      return false;
    case QEvent::Close:
      // Only the form's own closing is asked about. Ignoring the event keeps the window open, and
      // true keeps the form's handler from accepting it after all.
      if (watched == &form_ && !MayClose()) {
        event->ignore();
        return true;
      }
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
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
      QTimer::singleShot(0, this, [this, path = *file] { OpenAsked(path); });
      return true;
    }
    default:
      return false;
  }
}

void SystemDocument::KeepRecoveryCopies(const std::optional<QString>& folder,
                                        std::chrono::milliseconds interval) {
  recovery_->Keep(folder, interval);
}

void SystemDocument::Start(const QStringList& arguments,
                           const std::optional<QString>& recoveryFolder,
                           const QString& oldRecoveryFolder) {
  // A kill loses no more than the texts of the last few seconds.
  KeepRecoveryCopies(recoveryFolder, std::chrono::seconds(3));
  // Needs the store that the call above makes, and comes before the offer so that the old copy is
  // offered with the others.
  recovery_->TakeInOldCopy(oldRecoveryFolder);
  OfferRecovery();
  // The first argument is the program itself, the second the file to open. The offers do not
  // block, so they stay on screen while it opens.
  if (arguments.size() > 1) Open(arguments[1]);
}

void SystemDocument::OfferRecovery() { recovery_->Offer(); }

// RecoveryCopies calls this when the user takes a copy. On false it offers the copy again; on true
// it writes this window's own copy and discards the left one once that has succeeded.
bool SystemDocument::Restore(const files::LeftCopy& copy) {
  // A copy replaces the form as a file does: unsaved texts (another copy
  // taken before, say) are asked about first.
  if (!MayReplaceTexts()) return false;
  // Not chosen by file name as for an opened file: the copy was written with WriteSystem's default
  // separator, whatever the original's ending.
  files::SystemReader reader;
  if (!reader.Read(copy.system) || !reader.Finish()) {
    Warn(QStringLiteral("復元用の写しを読み込めません。\n%1: %2")
             .arg(Place(*reader.Failure()), Explain(*reader.Failure())));
    return false;
  }
  const QString path =
      QString::fromUtf8(copy.origin.data(), static_cast<qsizetype>(copy.origin.size()));
  // One undo step, as with an opened file, so the texts that stood here before can be brought
  // back.
  WriteForm(fields_, reader.Text(), QStringLiteral("復元"));
  emit SystemReplaced();
  // The copy is of the system it names, or of one without a file, even
  // where a file opened at the start stands in the form meanwhile.
  file_ = path;
  if (!path.isEmpty()) {
    const FileRead original = ReadSystemFile(path);
    // Compared with the file on disk, the restored texts count as unsaved where they differ. If
    // that file cannot be read, the comparison is with an empty system, so any restored text
    // counts as unsaved.
    saved_ = original.text ? *original.text : files::SystemText{};
    RecordDiskState();
  }
  UpdateTitle();
  return true;
}

// Returns only when the user has closed the box; the focus goes back after that, as in
// SaveOrDiscard.
void SystemDocument::Warn(const QString& text) {
  const FocusReturn focus;
  QMessageBox box(QMessageBox::Warning, kProgram, text, QMessageBox::Ok, &form_);
  box.setObjectName(QStringLiteral("FileErrorBox"));
  box.exec();
}
