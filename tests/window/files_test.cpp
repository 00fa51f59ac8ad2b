// The system as a file, driven as a user drives it: the ファイル menu and its
// dialogs, the keys, a drop, closing the window, and the next start's offer
// of what a closed or killed window had not saved. Settings go to a folder
// of the test's own.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSessionManager>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "file_bytes.h"
#include "files/AppSettings.h"
#include "files/FileDialogs.h"
#include "files/SystemDocument.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "steps/StepsView.h"
#include "log/LogPane.h"

using window_test::Find;
using window_test::ReadBytes;
using window_test::WriteBytes;

namespace {

// Runs `answer` on the next modal window once it is up (a file dialog, a
// box), so that a test that opens one goes on instead of waiting on it.
void WhenModal(std::function<void(QWidget&)> answer) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && ++*tries < 500) return;
    timer->deleteLater();
    timer->stop();
    if (modal != nullptr) answer(*modal);
  });
  timer->start(10);
}

// Chooses `path` in the next file dialog.
void ChooseInDialog(const QString& path, QString* startedIn = nullptr) {
  WhenModal([path, startedIn](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    QVERIFY(dialog != nullptr);
    if (startedIn) *startedIn = dialog->directory().absolutePath();
    // As the user types the file's path into the dialog's name field, which
    // has the focus then: typing there unselects the name the dialog
    // suggested.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    QApplication::setActiveWindow(dialog);
    name->setFocus();
    name->setText(path);
    // As the dialog's own button does (accept() is not public in QFileDialog).
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
}

// Presses the button of the next box whose text is `button`, noting the
// box's text (and its title, when asked); then runs `then` (which may answer
// the next modal window).
void PressInBox(const QString& button, QString* text, std::function<void()> then = {},
                QString* title = nullptr) {
  WhenModal([button, text, then, title](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QVERIFY(box != nullptr);
    *text = box->text();
    if (title) *title = box->windowTitle();
    for (QAbstractButton* candidate : box->buttons()) {
      if (candidate->text() == button) {
        candidate->click();
        if (then) then();
        return;
      }
    }
    box->reject();
    QFAIL(qPrintable("no button " + button));
  });
}

// The recovery copies in `folder`, each file's bytes.
QByteArrayList CopiesIn(const QString& folder) {
  QByteArrayList copies;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.copy")}, QDir::Files)) {
    copies << ReadBytes(QDir(folder).filePath(name));
  }
  return copies;
}

// Whether a copy holds the texts `system` (a copy begins with its time and
// file name).
bool ACopyHolds(const QString& folder, const QByteArray& system) {
  const QByteArrayList copies = CopiesIn(folder);
  return std::any_of(copies.begin(), copies.end(),
                     [&system](const QByteArray& copy) { return copy.endsWith("\n" + system); });
}

QList<QMessageBox*> Offers(const QWidget& form) {
  return form.findChildren<QMessageBox*>(QStringLiteral("RecoveryOffer"));
}

void Press(QMessageBox& box, const char* button) {
  box.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// The user's documents folder, or the home folder where there is none.
QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void openingReplacesCountAndGridsAsOneUndoableStep();
  void openingRefusesWhatDoesNotFit_data();
  void openingRefusesWhatDoesNotFit();
  void savedFileRunThroughSolveTraceGivesTheWindowsLogAndAnswers();
  void titleNamesTheFileAndMarksChanges();
  void savingTakesTheCellBeingEdited();
  void saveAsWritesTheNewFileAndNeverTheOld();
  void droppedFileAndRecentFilesOpen();
  void fileDroppedOnAnEditedLogOpens();
  void fileDroppedWhileACellIsEditedKeepsItsTexts();
  void openingAnotherSystemClearsTheAnswers();
  void openingAnotherSystemMarksTheStepsStale();
  void closingWithChangesToAFileAsks_data();
  void closingWithChangesToAFileAsks();
  void keysAfterOpeningByATypedNameReachTheForm_data();
  void keysAfterOpeningByATypedNameReachTheForm();
  void savingOverAFileChangedOnDiskAsks_data();
  void savingOverAFileChangedOnDiskAsks();
  void unsavedTextsWithoutAFileComeBackAtTheNextStart();
  void restoringUnnamedTextsOverAFileOpenedAtTheStartLeavesTheFile();
  void aKilledWindowLeavesItsLastSecondsInTheRecoveryCopy();
  void startOpensTheFileNamedOnTheCommandLine();
  void theCopyAnEarlierVersionLeftIsOffered();
#ifndef _WIN32
  // Killed and signalled processes: POSIX only.
  void killedWindowsAreEachOfferedAtTheNextStart();
  void anOpenEditorsTextComesBackAfterAKill();
  void endingSignalsWriteTheCopyAndQuit_data();
  void endingSignalsWriteTheCopyAndQuit();
#endif
  void theDesktopsLogoutWritesTheCopy_data();
  void theDesktopsLogoutWritesTheCopy();
  void aCopyThatCannotBeWrittenIsSaidOnceAndClosingAsks_data();
  void aCopyThatCannotBeWrittenIsSaidOnceAndClosingAsks();
  void anOfferLeftAloneOutlivesTypingAndSaving();
  void aSaveRemovesThisWindowsCopyAndAFailedSaveKeepsIt();
  void portableCopyKeepsItsSettingsInItsFolder();

 private:
  void ShowNewForm();
  void ShowForm();
  TForm1& Form() { return *form_; }
  QTableWidget& Grid(const char* name) { return *Find<QTableWidget>(*form_, name); }
  QAction& Action(const char* name) { return *form_->findChild<QAction*>(QString::fromLatin1(name)); }
  QString Path(const QString& name) const { return folder_->filePath(name); }
  QString Cell(const char* grid, int column, int row) { return grid::Text(Grid(grid), column, row); }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<TForm1> form_;
};

void FilesTest::initTestCase() {
  QCoreApplication::setOrganizationName(QStringLiteral("tavoreth-test"));
  QCoreApplication::setApplicationName(QStringLiteral("files-test"));
  // An INI file in a folder of each test's own, also where the native
  // format is the registry.
  QSettings::setDefaultFormat(QSettings::IniFormat);
}

void FilesTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  ShowNewForm();
}

void FilesTest::ShowNewForm() {
  form_ = std::make_unique<TForm1>();
  ShowForm();
}

void FilesTest::ShowForm() {
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FilesTest::cleanup() {
  form_.reset();
  // Qt's file dialog keeps its own state nowhere: the dialogs outlive the
  // program rather than write it.
  QVERIFY(!QFile::exists(settings_->filePath(QStringLiteral("QtProject.conf"))));
}

void FilesTest::openingReplacesCountAndGridsAsOneUndoableStep() {
  window_test::TypeInto(*Find<QLineEdit>(Form(), "Edit1"), QStringLiteral("3"));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("9"));
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("8"));
  // Notepad's file: a byte order mark, CRLF, a text that is no number and a
  // cell beyond the count, all kept.
  const QString file = Path(QStringLiteral("notepad.tsv"));
  WriteBytes(file, "\xEF\xBB\xBF" "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\tmemo\r\n");
  QString startedIn;
  // The unsaved texts are asked about before the dialog.
  QString question;
  PressInBox(QStringLiteral("保存しない"), &question, [&] { ChooseInDialog(file, &startedIn); });
  Action("OpenAction").trigger();
  QCOMPARE(question, QStringLiteral("保存していない内容を保存しますか?"));
  // The first dialog starts in the documents folder.
  QCOMPARE(startedIn, DocumentsFolder());
  QCOMPARE(Find<QLineEdit>(Form(), "Edit1")->text(), QStringLiteral("2"));
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("0.7"));
  QCOMPARE(Cell("StringGrid1", 0, 2), QStringLiteral("0.6"));
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("1"));
  QCOMPARE(Cell("StringGrid2", 2, 1), QStringLiteral("-0.2"));
  QCOMPARE(Cell("StringGrid2", 3, 2), QStringLiteral("memo"));
  // One undo, in the coefficient grid, gives back the count and both grids.
  ShowForm();
  Grid("StringGrid2").setFocus();
  QTest::keyClick(&Grid("StringGrid2"), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Find<QLineEdit>(Form(), "Edit1")->text(), QStringLiteral("3"));
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("9"));
  QCOMPARE(Cell("StringGrid1", 0, 2), QString());
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("8"));
  QCOMPARE(Cell("StringGrid2", 3, 2), QString());
  // The next dialog starts where this one ended.
  PressInBox(QStringLiteral("保存しない"), &question, [&] { ChooseInDialog(file, &startedIn); });
  Action("OpenAction").trigger();
  QCOMPARE(question, QStringLiteral("「notepad.tsv」への変更を保存しますか?"));
  QCOMPARE(startedIn, folder_->path());
}

void FilesTest::openingRefusesWhatDoesNotFit_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("place");
  QByteArray rows = "1\n";
  for (int r = 0; r < 100; ++r) rows += "1\n";
  QTest::newRow("100 rows") << rows << QStringLiteral("101 行目");
  QTest::newRow("100 coefficients") << QByteArray("1\n") + QByteArray(100, '\t') + "1\n"
                                    << QStringLiteral("2 行目 101 列目");
  QTest::newRow("Latin-1 byte") << QByteArray("2\n1\t\xE9\n") << QStringLiteral("2 行目");
}

void FilesTest::openingRefusesWhatDoesNotFit() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, place);
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("kept"));
  const QString file = Path(QStringLiteral("too-large.tsv"));
  WriteBytes(file, bytes);
  QString text;
  QString title;
  PressInBox(QStringLiteral("OK"), &text, {}, &title);
  QVERIFY(!Form().Document().Open(file));
  QVERIFY2(text.contains(QDir::toNativeSeparators(file)) && text.contains(place + u':'), qPrintable(text));
  // The program's name as it shows it, whatever the executable is called.
  QCOMPARE(title, QStringLiteral("Tavoreth"));
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("kept"));
  QCOMPARE(Find<QLineEdit>(Form(), "Edit1")->text(), QStringLiteral("2"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("Tavoreth"));
}

// What the window saves is what solve-trace reads: its trace is the
// window's log (after the log's own first line) and its answers the
// answer grid's, byte for byte.
void FilesTest::savedFileRunThroughSolveTraceGivesTheWindowsLogAndAnswers() {
  QTest::mouseClick(Find<QPushButton>(Form(), "SetDefault"), Qt::LeftButton);
  window_test::TypeIntoCell(Grid("StringGrid2"), 3, 2, QStringLiteral("not used"));
  const QString system = Path(QStringLiteral("sample.tsv"));
  ChooseInDialog(system);
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ShowForm();
  QCOMPARE(ReadBytes(system), QByteArray("2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\tnot used\n"));
  QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
  const QString log = Path(QStringLiteral("log.txt"));
  ChooseInDialog(log);
  Action("SaveLogAction").trigger();

  QProcess run;
  run.setProcessChannelMode(QProcess::SeparateChannels);
  run.start(QStringLiteral(TAVORETH_SOLVE_TRACE), {system});
  QVERIFY(run.waitForFinished(10000));
  QCOMPARE(run.exitCode(), 0);
  const QByteArray logged = ReadBytes(log);
  QVERIFY(logged.startsWith("Log\n"));
  const QByteArray answers = "1\t" + Cell("StringGrid3", 0, 1).toUtf8() + "\n2\t" +
                             Cell("StringGrid3", 0, 2).toUtf8() + "\n";
  QCOMPARE(run.readAllStandardOutput(), logged.mid(4) + "\n" + answers);
}

void FilesTest::titleNamesTheFileAndMarksChanges() {
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("5"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("Tavoreth"));
  const QString file = Path(QStringLiteral("mine.tsv"));
  ChooseInDialog(file);
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier);
  ShowForm();
  QCOMPARE(Form().windowTitle(), QStringLiteral("mine.tsv[*] - Tavoreth"));
  QVERIFY(!Form().isWindowModified());
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("6"));
  QTRY_VERIFY(Form().isWindowModified());
  // Ctrl+S now saves without asking.
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(file), QByteArray("2\n6\n"));
  QVERIFY(!Form().isWindowModified());
  // Back to the saved texts by undo is no change.
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("7"));
  QTRY_VERIFY(Form().isWindowModified());
  Grid("StringGrid1").setFocus();
  QTest::keyClick(&Grid("StringGrid1"), Qt::Key_Z, Qt::ControlModifier);
  QTRY_VERIFY(!Form().isWindowModified());
}

// After 名前を付けて保存 the new file is the document's: it holds the texts,
// the old file keeps what it held, and the next Ctrl+S goes to the new one.
void FilesTest::saveAsWritesTheNewFileAndNeverTheOld() {
  const QString old_file = Path(QStringLiteral("old.tsv"));
  const QString new_file = Path(QStringLiteral("new.tsv"));
  WriteBytes(old_file, "1\n5\n");
  QVERIFY(Form().Document().Open(old_file));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("6"));
  ChooseInDialog(new_file);
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ShowForm();
  QCOMPARE(ReadBytes(new_file), QByteArray("1\n6\n"));
  QCOMPARE(ReadBytes(old_file), QByteArray("1\n5\n"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("new.tsv[*] - Tavoreth"));
  QVERIFY(!Form().isWindowModified());
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("7"));
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(new_file), QByteArray("1\n7\n"));
  QCOMPARE(ReadBytes(old_file), QByteArray("1\n5\n"));
}

void FilesTest::savingTakesTheCellBeingEdited() {
  const QString file = Path(QStringLiteral("editing.tsv"));
  QVERIFY(Form().Document().SaveTo(file));
  QTableWidget& grid = Grid("StringGrid1");
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, window_test::CellCentre(grid, 0, 2));
  // The first key opens the cell's editor, which takes the next.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
  QVERIFY(QApplication::focusWidget()->parentWidget() == grid.viewport());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(file), QByteArray("2\n\n42\n"));
  QCOMPARE(Cell("StringGrid1", 0, 2), QStringLiteral("42"));
}

void FilesTest::droppedFileAndRecentFilesOpen() {
  const QString first = Path(QStringLiteral("first.csv"));
  const QString second = Path(QStringLiteral("second.tsv"));
  WriteBytes(first, "2,,\r\n\"0,5\",1,2\r\n");
  WriteBytes(second, "1\n4\t2\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(first)});
  // Onto the form, a grid, or the log, which would otherwise take the file's
  // name as text.
  for (QWidget* target : {static_cast<QWidget*>(&Form()), Grid("StringGrid2").viewport(),
                          Find<LogPane>(Form(), "Log")->viewport()}) {
    QVERIFY(Form().Document().Open(second));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    QTRY_COMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("0,5"));
    QCOMPARE(Cell("StringGrid2", 2, 1), QStringLiteral("2"));
  }
  QCOMPARE(Find<LogPane>(Form(), "Log")->toPlainText(), QStringLiteral("Log"));
  QVERIFY(Form().Document().Open(second));
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("4"));
  // The latest first; choosing the other one opens it again.
  QMenu& recent = *form_->findChild<QMenu*>(QStringLiteral("RecentMenu"));
  emit recent.aboutToShow();
  QCOMPARE(recent.actions().size(), 2);
  QCOMPARE(recent.actions()[0]->text(), QStringLiteral("&1 second.tsv"));
  QCOMPARE(recent.actions()[1]->text(), QStringLiteral("&2 first.csv"));
  recent.actions()[1]->trigger();
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("0,5"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("first.csv[*] - Tavoreth"));
}

// A file manager's drag carries the path as text too, which the log, edited
// or not, must not paste: the file opens.
void FilesTest::fileDroppedOnAnEditedLogOpens() {
  const QString file = Path(QStringLiteral("dropped.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  auto& log = *Find<LogPane>(Form(), "Log");
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&log, Qt::Key_X);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  data.setText(file);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(log.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(log.viewport(), &drop);
  QTRY_COMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("5"));
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("3"));
  QCOMPARE(log.toPlainText(), QStringLiteral("Logx"));
}

// A drag keeps a cell's editor open, as the window never loses the focus:
// what was typed there goes in first, and the file's texts stand after it.
void FilesTest::fileDroppedWhileACellIsEditedKeepsItsTexts() {
  const QString file = Path(QStringLiteral("dropped.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  QTableWidget& grid = Grid("StringGrid2");
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, window_test::CellCentre(grid, 1, 1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor->parentWidget() == grid.viewport());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&Form(), &enter);
  QVERIFY(enter.isAccepted());
  QString question;
  PressInBox(QStringLiteral("保存しない"), &question);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&Form(), &drop);
  QTRY_COMPARE(Form().windowTitle(), QStringLiteral("dropped.tsv[*] - Tavoreth"));
  QCOMPARE(question, QStringLiteral("保存していない内容を保存しますか?"));
  // An editor left open would write 42 over the file's 3 at the next Return.
  QVERIFY(QApplication::focusWidget() != editor);
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("3"));
  QVERIFY(!Form().isWindowModified());
  // The typed text is one undo away, before the file.
  ShowForm();
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("42"));
}

// The steps view shows the calculation before another system came in from
// a file, and says so until 計算, whether it was open then or opened after.
void FilesTest::openingAnotherSystemMarksTheStepsStale() {
  const QString sample = Path(QStringLiteral("sample.tsv"));
  WriteBytes(sample, "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n");
  const QString file = Path(QStringLiteral("other.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  for (const bool openFirst : {true, false}) {
    QVERIFY(Form().Document().Open(sample));
    QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
    if (openFirst) {
      QApplication::setActiveWindow(&Form());
      QTest::keyClick(&Form(), Qt::Key_T, Qt::ControlModifier);
    }
    QVERIFY(Form().Document().Open(file));
    QApplication::setActiveWindow(&Form());
    QTest::keyClick(&Form(), Qt::Key_T, Qt::ControlModifier);
    auto* view = Form().findChild<StepsView*>(QStringLiteral("StepsView"));
    QVERIFY(view);
    const auto* note = Find<QLabel>(*view, "StaleNote");
    QVERIFY(note->isVisibleTo(view));
    QVERIFY(note->text().contains(QStringLiteral("前に計算した連立方程式")));
    QCOMPARE(view->Current().Count(), 2);
    QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
    QVERIFY(!note->isVisibleTo(view));
    QCOMPARE(view->Current().Count(), 1);
    view->close();
  }
}

// The answers grid shows only answers of the system beside it: those of the
// system before go when another one comes in from a file.
void FilesTest::openingAnotherSystemClearsTheAnswers() {
  const QString file = Path(QStringLiteral("other.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  const QTableWidget& answers = Grid("StringGrid3");
  QTest::mouseClick(Find<QPushButton>(Form(), "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
  QCOMPARE(window_test::ShownText(answers, 0, 1), window_test::SampleAnswers()[0]);
  QVERIFY(Form().Document().Open(file));
  QCOMPARE(window_test::ShownText(answers, 0, 1), QString());
  QCOMPARE(window_test::ShownText(answers, 0, 2), QString());
  // A file that cannot be read leaves the system, and its answers, as they were.
  QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
  const QString answer = window_test::ShownText(answers, 0, 1);
  QCOMPARE(answer, QStringLiteral("1.66666666666667"));
  QString box;
  PressInBox(QStringLiteral("OK"), &box);
  QVERIFY(!Form().Document().Open(Path(QStringLiteral("missing.tsv"))));
  QVERIFY(box.contains(QStringLiteral("missing.tsv")));
  QCOMPARE(window_test::ShownText(answers, 0, 1), answer);
}

void FilesTest::closingWithChangesToAFileAsks_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("保存") << QStringLiteral("保存") << true << QByteArray("2\n3\n");
  QTest::newRow("保存しない") << QStringLiteral("保存しない") << true << QByteArray("2\n1\n");
  QTest::newRow("キャンセル") << QStringLiteral("キャンセル") << false << QByteArray("2\n1\n");
}

void FilesTest::closingWithChangesToAFileAsks() {
  QFETCH(QString, button);
  QFETCH(bool, closed);
  QFETCH(QByteArray, file);
  const QString path = Path(QStringLiteral("asked.tsv"));
  WriteBytes(path, "2\n1\n");
  QVERIFY(Form().Document().Open(path));
  // Unchanged, the window closes without a word.
  QVERIFY(Form().close());
  ShowForm();
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("3"));
  QString text;
  QString title;
  PressInBox(button, &text, {}, &title);
  QTest::mouseClick(Find<QPushButton>(Form(), "Button2"), Qt::LeftButton);
  QCOMPARE(text, QStringLiteral("「asked.tsv」への変更を保存しますか?"));
  QCOMPARE(title, QStringLiteral("Tavoreth"));
  QCOMPARE(Form().isVisible(), !closed);
  QCOMPARE(ReadBytes(path), file);
}

// Keys as the keyboard sends them to a window, which hands them to whatever
// holds the keyboard there: a grab, an open popup (a completion list), or
// the focused control.
void TypeToWindow(QWidget& window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
}

void FilesTest::keysAfterOpeningByATypedNameReachTheForm_data() {
  QTest::addColumn<bool>("cancelled");
  QTest::newRow("opened by Return") << false;
  QTest::newRow("closed by Escape") << true;
}

// A name typed into 開く brings up the completion list; after Return (or
// Escape) the next keys go to the form's cells and the first click to its
// button, as if there had been no dialog.
void FilesTest::keysAfterOpeningByATypedNameReachTheForm() {
  QFETCH(bool, cancelled);
  const QString file = Path(QStringLiteral("typed.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  WriteBytes(Path(QStringLiteral("typed-other.tsv")), "1\n6\n");
  // The dialog starts in the file's folder; the name is typed as it stands
  // there. The form holds the same system already, so that each way out
  // leaves one to calculate.
  QVERIFY(Form().Document().Open(file));
  bool listed = false;
  WhenModal([&](QWidget& modal) {
    TypeToWindow(modal, QStringLiteral("type"));
    // The list of the two names that begin so shows once the folder is read;
    // until then a key typed again asks again.
    for (int tries = 0; tries < 50 && !listed; ++tries) {
      TypeToWindow(modal, QStringLiteral("d"));
      listed = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 100);
      if (!listed) QTest::keyClick(modal.windowHandle(), Qt::Key_Backspace);
    }
    if (!listed) {
      static_cast<QDialog&>(modal).reject();
      return;
    }
    TypeToWindow(modal, QStringLiteral(".tsv"));
    const Qt::Key answer = cancelled ? Qt::Key_Escape : Qt::Key_Return;
    // The first key may go to the list, closing it; the next to the dialog.
    for (int keys = 0; keys < 3 && QApplication::activeModalWidget() == &modal; ++keys) {
      QTest::keyClick(modal.windowHandle(), answer);
      QTest::qWait(50);
    }
    if (QApplication::activeModalWidget() == &modal) {
      static_cast<QDialog&>(modal).reject();
      QFAIL("the dialog took no answer");
    }
  });
  QTest::keyClick(&Form(), Qt::Key_O, Qt::ControlModifier);
  QVERIFY(listed);
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("5"));
  // Nothing of the dialog holds the keyboard or the mouse.
  QTRY_VERIFY(Form().isActiveWindow());
  QCOMPARE(QApplication::activePopupWidget(), nullptr);
  QCOMPARE(QWidget::keyboardGrabber(), nullptr);
  QCOMPARE(QWidget::mouseGrabber(), nullptr);
  QVERIFY(Form().isAncestorOf(QApplication::focusWidget()));
  QTableWidget& grid = Grid("StringGrid2");
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, window_test::CellCentre(grid, 2, 1));
  TypeToWindow(Form(), QStringLiteral("77"));
  QTest::keyClick(Form().windowHandle(), Qt::Key_Return);
  QCOMPARE(Cell("StringGrid2", 2, 1), QStringLiteral("77"));
  // Ctrl+Z by key undoes that typing.
  QTest::keyClick(Form().windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell("StringGrid2", 2, 1), QString());
  // The first click on 計算 calculates.
  QTest::mouseClick(Find<QPushButton>(Form(), "Button1"), Qt::LeftButton);
  QCOMPARE(window_test::ShownText(Grid("StringGrid3"), 0, 1), QStringLiteral("1.66666666666667"));
}

void FilesTest::savingOverAFileChangedOnDiskAsks_data() {
  QTest::addColumn<bool>("deleted");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("saved");
  QTest::newRow("changed, 上書き") << false << QStringLiteral("上書き") << true;
  QTest::newRow("changed, キャンセル") << false << QStringLiteral("キャンセル") << false;
  QTest::newRow("deleted, 保存") << true << QStringLiteral("保存") << true;
  QTest::newRow("deleted, キャンセル") << true << QStringLiteral("キャンセル") << false;
}

void FilesTest::savingOverAFileChangedOnDiskAsks() {
  QFETCH(bool, deleted);
  QFETCH(QString, button);
  QFETCH(bool, saved);
  const QString path = Path(QStringLiteral("shared.tsv"));
  WriteBytes(path, "1\n1\n");
  QVERIFY(Form().Document().Open(path));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("2"));
  // Another program writes the file meanwhile: as long as before, later.
  if (deleted) {
    QVERIFY(QFile::remove(path));
  } else {
    WriteBytes(path, "1\n9\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10),
                             QFileDevice::FileModificationTime));
  }
  QString question;
  PressInBox(button, &question);
  QCOMPARE(Form().Document().Save(), saved);
  // The keyboard comes back to the form once the box is gone.
  QTRY_VERIFY(Form().isActiveWindow());
  QVERIFY2(question.contains(QStringLiteral("「shared.tsv」")) &&
               question.contains(deleted ? QStringLiteral("削除") : QStringLiteral("変更")),
           qPrintable(question));
  const QByteArray left = deleted ? QByteArray("(unreadable)") : QByteArray("1\n9\n");
  QCOMPARE(ReadBytes(path), saved ? QByteArray("1\n2\n") : left);
  QCOMPARE(Form().isWindowModified(), !saved);
  // Once saved, the file is this window's again: the next save asks nothing.
  if (saved) {
    window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("3"));
    QVERIFY(Form().Document().Save());
    QCOMPARE(ReadBytes(path), QByteArray("1\n3\n"));
  }
}

// A form without a file closes without asking; its texts wait for the next
// start, which offers them and shows nothing of them unless taken.
void FilesTest::unsavedTextsWithoutAFileComeBackAtTheNextStart() {
  const QString recovery = Path(QStringLiteral("recovery"));
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  window_test::TypeIntoCell(Grid("StringGrid2"), 2, 3, QStringLiteral("typed"));
  QVERIFY(Form().close());
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  auto* offer = form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"));
  QVERIFY(offer != nullptr && offer->isVisible() && !offer->isModal());
  QCOMPARE(Cell("StringGrid2", 2, 3), QString());
  // Put off, the copy waits for the next start, also past a close.
  offer->findChild<QPushButton*>(QStringLiteral("LaterButton"))->click();
  QVERIFY(Form().close());
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  offer = form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"));
  QVERIFY(offer != nullptr);
  offer->findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
  QCOMPARE(Cell("StringGrid2", 2, 3), QStringLiteral("typed"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("Tavoreth"));
  // Saved, nothing is left to offer.
  QVERIFY(Form().Document().SaveTo(Path(QStringLiteral("kept.tsv"))));
  QVERIFY(Form().close());
  QVERIFY(CopiesIn(recovery).isEmpty());
}

// `tavoreth FILE` opens the file while the offer of an unnamed system's
// copy is still up: taken, the copy is that unnamed system again, and a
// save asks for a name instead of writing it over the file.
void FilesTest::restoringUnnamedTextsOverAFileOpenedAtTheStartLeavesTheFile() {
  const QString recovery = Path(QStringLiteral("recovery"));
  const QString path = Path(QStringLiteral("named.tsv"));
  WriteBytes(path, "1\n1\t2\n");
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  window_test::TypeIntoCell(Grid("StringGrid2"), 2, 3, QStringLiteral("typed"));
  QVERIFY(Form().close());
  ShowNewForm();
  Form().Document().Start({QStringLiteral("tavoreth"), path}, recovery);
  QCOMPARE(Form().windowTitle(), QStringLiteral("named.tsv[*] - Tavoreth"));
  auto* offer = form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"));
  QVERIFY(offer != nullptr);
  offer->findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
  QCOMPARE(Cell("StringGrid2", 2, 3), QStringLiteral("typed"));
  QCOMPARE(Form().Document().FileName(), QString());
  QCOMPARE(Form().windowTitle(), QStringLiteral("Tavoreth"));
  QString chosen = QStringLiteral("(no dialog)");
  WhenModal([&chosen](QWidget& modal) {
    chosen = QStringLiteral("dialog");
    static_cast<QDialog&>(modal).reject();
  });
  QVERIFY(!Form().Document().Save());
  QCOMPARE(chosen, QStringLiteral("dialog"));
  QCOMPARE(ReadBytes(path), QByteArray("1\n1\t2\n"));
}

// A kill runs no close: what the periodic copy holds is what comes back.
void FilesTest::aKilledWindowLeavesItsLastSecondsInTheRecoveryCopy() {
  const QString recovery = Path(QStringLiteral("recovery"));
  const QString path = Path(QStringLiteral("work.tsv"));
  WriteBytes(path, "1\n1\t2\n");
  QVERIFY(Form().Document().Open(path));
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::milliseconds(20));
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("3"));
  QTRY_VERIFY(ACopyHolds(recovery, "1\n1\t3\n"));
  // The process ends here as by a kill: no close event, no question.
  form_->hide();
  form_.reset();
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  auto* offer = form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"));
  // The box names the copy's file and when it was written.
  QVERIFY2(offer->text().contains(QStringLiteral("ファイル: work.tsv")), qPrintable(offer->text()));
  const QString written = offer->text().section(QStringLiteral("日時: "), 1);
  const QDateTime when = QDateTime::fromString(written, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QVERIFY2(when.isValid() && qAbs(when.secsTo(QDateTime::currentDateTime())) < 60,
           qPrintable(written));
  offer->findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("3"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("work.tsv[*] - Tavoreth"));
  QVERIFY(Form().isWindowModified());
}

void FilesTest::startOpensTheFileNamedOnTheCommandLine() {
  const QString path = Path(QStringLiteral("argument.tsv"));
  WriteBytes(path, "3\n\t\t5\n");
  Form().Document().Start({QStringLiteral("tavoreth"), path}, Path(QStringLiteral("recovery")));
  QCOMPARE(Find<QLineEdit>(Form(), "Edit1")->text(), QStringLiteral("3"));
  QCOMPARE(Cell("StringGrid2", 2, 1), QStringLiteral("5"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("argument.tsv[*] - Tavoreth"));
  // With no recovery copy there is nothing to offer.
  QVERIFY(form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer")) == nullptr);
}

#ifndef _WIN32

// A window of its own process (recovery_window.cpp), typing `text` into
// variable 1 of row 1; returns once it is ready to be ended.
std::unique_ptr<QProcess> StartWindowProcess(const QString& folder, const QString& text,
                                             const QString& mode) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start(QStringLiteral(TAVORETH_RECOVERY_WINDOW), {folder, text, mode});
  if (!process->waitForStarted(10000)) return nullptr;
  QByteArray said;
  while (!said.contains("ready\n") && process->waitForReadyRead(20000))
    said += process->readAllStandardOutput();
  return said.contains("ready\n") ? std::move(process) : nullptr;
}

void KillHard(QProcess& process) {
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  process.waitForFinished(10000);
}

// Two windows with unsaved texts, killed: the next start offers each, and
// neither offer replaces the other.
void FilesTest::killedWindowsAreEachOfferedAtTheNextStart() {
  const QString recovery = Path(QStringLiteral("recovery"));
  const std::unique_ptr<QProcess> first =
      StartWindowProcess(recovery, QStringLiteral("11"), QStringLiteral("committed"));
  const std::unique_ptr<QProcess> second =
      StartWindowProcess(recovery, QStringLiteral("22"), QStringLiteral("committed"));
  QVERIFY(first && second);
  // While they run, a third window offers nothing of theirs.
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  QVERIFY(Offers(Form()).isEmpty());
  KillHard(*first);
  KillHard(*second);
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  QList<QMessageBox*> offers = Offers(Form());
  QCOMPARE(offers.size(), 2);
  for (QMessageBox* offer : offers) {
    QVERIFY2(offer->text().contains(QStringLiteral("ファイル: (名前のない連立方程式)")),
             qPrintable(offer->text()));
  }
  Press(*offers[0], "RestoreButton");
  const QString restored = Cell("StringGrid2", 1, 1);
  QVERIFY2(restored == QStringLiteral("11") || restored == QStringLiteral("22"),
           qPrintable(restored));
  // The restored texts are this window's copy now; the other offer's stands.
  QCOMPARE(CopiesIn(recovery).size(), 2);
  QVERIFY(ACopyHolds(recovery, "2\n\t" + restored.toUtf8() + "\n"));
  // Taking the other one asks about these texts first; キャンセル keeps them
  // and offers it again.
  QString question;
  PressInBox(QStringLiteral("キャンセル"), &question);
  Press(*offers[1], "RestoreButton");
  QCOMPARE(question, QStringLiteral("保存していない内容を保存しますか?"));
  QCOMPARE(Cell("StringGrid2", 1, 1), restored);
  QTRY_COMPARE(Offers(Form()).size(), 1);
  PressInBox(QStringLiteral("保存しない"), &question);
  Press(*Offers(Form())[0], "RestoreButton");
  const QString other =
      restored == QStringLiteral("11") ? QStringLiteral("22") : QStringLiteral("11");
  QCOMPARE(Cell("StringGrid2", 1, 1), other);
  QCOMPARE(CopiesIn(recovery).size(), 1);
  QVERIFY(ACopyHolds(recovery, "2\n\t" + other.toUtf8() + "\n"));
}

void FilesTest::anOpenEditorsTextComesBackAfterAKill() {
  const QString recovery = Path(QStringLiteral("recovery"));
  const std::unique_ptr<QProcess> typing =
      StartWindowProcess(recovery, QStringLiteral("789"), QStringLiteral("editor"));
  QVERIFY(typing);
  KillHard(*typing);
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  QCOMPARE(Offers(Form()).size(), 1);
  Press(*Offers(Form())[0], "RestoreButton");
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("789"));
}

void FilesTest::endingSignalsWriteTheCopyAndQuit_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
  QTest::newRow("SIGINT") << SIGINT;
}

void FilesTest::endingSignalsWriteTheCopyAndQuit() {
  QFETCH(int, signal);
  const QString recovery = Path(QStringLiteral("recovery"));
  const std::unique_ptr<QProcess> window =
      StartWindowProcess(recovery, QStringLiteral("55"), QStringLiteral("signal"));
  QVERIFY(window);
  // Its copy waits for a tick an hour away: only the signal writes it.
  QVERIFY(CopiesIn(recovery).isEmpty());
  ::kill(static_cast<pid_t>(window->processId()), signal);
  QVERIFY(window->waitForFinished(20000));
  QCOMPARE(window->exitStatus(), QProcess::NormalExit);
  QCOMPARE(window->exitCode(), 0);
  QVERIFY(ACopyHolds(recovery, "2\n\t55\n"));
}

#endif

// The logout's request to save, with no room for a question: the texts,
// an open editor's included, go to the copy.
void FilesTest::theDesktopsLogoutWritesTheCopy_data() {
  QTest::addColumn<bool>("commitData");
  QTest::newRow("commitDataRequest") << true;
  QTest::newRow("saveStateRequest") << false;
}

void FilesTest::theDesktopsLogoutWritesTheCopy() {
  QFETCH(bool, commitData);
  const QString recovery = Path(QStringLiteral("recovery"));
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  window_test::TypeIntoCellWithoutReturn(Grid("StringGrid2"), 1, 2, QStringLiteral("64"));
  QVERIFY(CopiesIn(recovery).isEmpty());
  // Qt makes its session manager itself; the window's handler reads
  // nothing of it, so a stand-in of its size takes its place.
  alignas(QSessionManager) unsigned char stand_in[sizeof(QSessionManager)] = {};
  auto& manager = *reinterpret_cast<QSessionManager*>(stand_in);
  if (commitData) {
    emit qApp->commitDataRequest(manager);
  } else {
    emit qApp->saveStateRequest(manager);
  }
  QVERIFY(ACopyHolds(recovery, "2\n\n\t64\n"));
}

namespace {

// Counts the times a widget appears.
class ShowCounter final : public QObject {
 public:
  int shown = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown;
    return false;
  }
};

}  // namespace

void FilesTest::aCopyThatCannotBeWrittenIsSaidOnceAndClosingAsks_data() {
  QTest::addColumn<bool>("folderKnown");
  QTest::addColumn<QString>("said");
  // HOME unset: no folder at all, and none made at "/".
  QTest::newRow("no folder") << false << QStringLiteral("HOME");
  // A read-only or full home: a file stands where the folder would be,
  // which refuses also root.
  QTest::newRow("folder cannot be made") << true << QStringLiteral("作れません");
}

void FilesTest::aCopyThatCannotBeWrittenIsSaidOnceAndClosingAsks() {
  QFETCH(bool, folderKnown);
  QFETCH(QString, said);
  WriteBytes(Path(QStringLiteral("home")), "a file");
  const std::optional<QString> folder =
      folderKnown ? std::optional(Path(QStringLiteral("home/.local/share/tavoreth/recovery")))
                  : std::nullopt;
  auto* notice = Find<QLabel>(Form(), "RecoveryNotice");
  QVERIFY(!notice->isVisible());
  ShowCounter appearances;
  notice->installEventFilter(&appearances);
  Form().Document().KeepRecoveryCopies(folder, std::chrono::milliseconds(10));
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("1"));
  QTest::qWait(100);
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("2"));
  QTest::qWait(100);
  QVERIFY(notice->isVisible());
  // Said once, in words a screen reader reads, however often the copy fails.
  QCOMPARE(appearances.shown, 1);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(notice);
  QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("復元用の写しを保存できません"));
  QVERIFY2(spoken->text(QAccessible::Description).contains(said),
           qPrintable(spoken->text(QAccessible::Description)));
  // Closing asks as if a file were open.
  QString question;
  PressInBox(QStringLiteral("キャンセル"), &question);
  QVERIFY(!Form().close());
  QCOMPARE(question, QStringLiteral("保存していない内容を保存しますか?"));
  PressInBox(QStringLiteral("保存しない"), &question);
  QVERIFY(Form().close());
  QVERIFY(!QFileInfo(Path(QStringLiteral("home"))).isDir());
}

// Ignored or put off, an offer stays for the next start, whatever this
// window types or saves meanwhile.
void FilesTest::anOfferLeftAloneOutlivesTypingAndSaving() {
  const QString recovery = Path(QStringLiteral("recovery"));
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::milliseconds(10));
  window_test::TypeIntoCell(Grid("StringGrid2"), 1, 1, QStringLiteral("left"));
  QTRY_VERIFY(ACopyHolds(recovery, "2\n\tleft\n"));
  form_->hide();
  form_.reset();
  for (const char* answer : {"", "LaterButton"}) {
    ShowNewForm();
    Form().Document().KeepRecoveryCopies(recovery, std::chrono::milliseconds(10));
    Form().Document().OfferRecovery();
    QCOMPARE(Offers(Form()).size(), 1);
    if (*answer != '\0') Press(*Offers(Form())[0], answer);
    window_test::TypeIntoCell(Grid("StringGrid2"), 2, 1, QStringLiteral("mine"));
    QTRY_VERIFY(ACopyHolds(recovery, "2\n\t\tmine\n"));
    QVERIFY(Form().Document().SaveTo(Path(QStringLiteral("mine.tsv"))));
    QVERIFY(Form().close());
    QCOMPARE(CopiesIn(recovery).size(), 1);
    QVERIFY(ACopyHolds(recovery, "2\n\tleft\n"));
  }
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  QCOMPARE(Offers(Form()).size(), 1);
  Press(*Offers(Form())[0], "RestoreButton");
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("left"));
}

void FilesTest::aSaveRemovesThisWindowsCopyAndAFailedSaveKeepsIt() {
  const QString recovery = Path(QStringLiteral("recovery"));
  const QString path = Path(QStringLiteral("kept.tsv"));
  WriteBytes(path, "1\n1\n");
  QVERIFY(Form().Document().Open(path));
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::milliseconds(10));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("2"));
  QTRY_VERIFY(ACopyHolds(recovery, "1\n2\n"));
  // A save that fails (its folder is gone) keeps the copy and the mark.
  QString box;
  PressInBox(QStringLiteral("OK"), &box);
  QVERIFY(!Form().Document().SaveTo(Path(QStringLiteral("gone/kept.tsv"))));
  ShowForm();
  QVERIFY(ACopyHolds(recovery, "1\n2\n"));
  QVERIFY(Form().isWindowModified());
  QVERIFY(Form().Document().Save());
  QCOMPARE(ReadBytes(path), QByteArray("1\n2\n"));
  QVERIFY(CopiesIn(recovery).isEmpty());
  // Typed again after the save, the texts are copied again.
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("3"));
  QTRY_VERIFY(ACopyHolds(recovery, "1\n3\n"));
}

// Earlier versions kept one recovery.tsv (and the name of its file beside
// it) in the application's data folder: the first start offers it like
// any copy left, and it is gone from there once it stands among them.
void FilesTest::theCopyAnEarlierVersionLeftIsOffered() {
  const QString old = Path(QStringLiteral("old"));
  QVERIFY(QDir().mkpath(old));
  WriteBytes(old + QStringLiteral("/recovery.tsv"), "1\n8\t4\n");
  WriteBytes(old + QStringLiteral("/recovery-origin.txt"),
             Path(QStringLiteral("earlier.tsv")).toUtf8());
  Form().Document().Start({QStringLiteral("tavoreth")}, Path(QStringLiteral("recovery")), old);
  QCOMPARE(Offers(Form()).size(), 1);
  QVERIFY2(Offers(Form())[0]->text().contains(QStringLiteral("ファイル: earlier.tsv")),
           qPrintable(Offers(Form())[0]->text()));
  QVERIFY(QDir(old).isEmpty());
  Press(*Offers(Form())[0], "RestoreButton");
  QCOMPARE(Cell("StringGrid1", 0, 1), QStringLiteral("8"));
  QCOMPARE(Form().windowTitle(), QStringLiteral("earlier.tsv[*] - Tavoreth"));
}

void FilesTest::portableCopyKeepsItsSettingsInItsFolder() {
  const QString folder = Path(QStringLiteral("portable"));
  QVERIFY(QDir().mkpath(folder));
  QCOMPARE(PortableSettingsFolder(folder, false), QString());
  QCOMPARE(PortableSettingsFolder(folder, true), folder + QStringLiteral("/settings"));
  // The installer leaves its uninstaller beside the program.
  WriteBytes(folder + QStringLiteral("/uninstall.exe"), "MZ");
  QCOMPARE(PortableSettingsFolder(folder, true), QString());
  QFile::remove(folder + QStringLiteral("/uninstall.exe"));
#ifndef _WIN32
  // A folder the program cannot write (root writes any).
  if (geteuid() != 0) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(PortableSettingsFolder(folder, true), QString());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
#endif
}

QTEST_MAIN(FilesTest)
#include "files_test.moc"
