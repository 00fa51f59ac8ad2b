// The system as a file, driven as a user drives it: the ファイル menu and its
// dialogs, the keys, a drop, closing the window, and the next start's offer
// of what a closed or killed window had not saved. Settings go to a folder
// of the test's own.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "files/AppSettings.h"
#include "files/SystemDocument.h"
#include "file_bytes.h"
#include "form_driver.h"
#include "grids/GridCells.h"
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
    // As the user types the file's path into the dialog's name field.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    // As the dialog's own button does (accept() is not public in QFileDialog).
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
}

// Presses the button of the next box whose text is `button`, noting the
// box's text (and its title, when asked).
void PressInBox(const QString& button, QString* text, QString* title = nullptr) {
  WhenModal([button, text, title](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QVERIFY(box != nullptr);
    *text = box->text();
    if (title) *title = box->windowTitle();
    for (QAbstractButton* candidate : box->buttons()) {
      if (candidate->text() == button) {
        candidate->click();
        return;
      }
    }
    box->reject();
    QFAIL(qPrintable("no button " + button));
  });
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
  void closingWithChangesToAFileAsks_data();
  void closingWithChangesToAFileAsks();
  void unsavedTextsWithoutAFileComeBackAtTheNextStart();
  void restoringUnnamedTextsOverAFileOpenedAtTheStartLeavesTheFile();
  void aKilledWindowLeavesItsLastSecondsInTheRecoveryCopy();
  void startOpensTheFileNamedOnTheCommandLine();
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
  ChooseInDialog(file, &startedIn);
  Action("OpenAction").trigger();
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
  ChooseInDialog(file, &startedIn);
  Action("OpenAction").trigger();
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
  PressInBox(QStringLiteral("OK"), &text, &title);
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

// Once the user has typed in the log, an editor stands over its viewport
// and is what a drop lands on. A file manager's drag carries the path as
// text too, which that editor would paste.
void FilesTest::fileDroppedOnAnEditedLogOpens() {
  const QString file = Path(QStringLiteral("dropped.tsv"));
  WriteBytes(file, "1\n5\t3\n");
  auto& log = *Find<LogPane>(Form(), "Log");
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&log, Qt::Key_X);
  auto* editor = log.findChild<QAbstractScrollArea*>(QStringLiteral("LogEditor"));
  QVERIFY(editor != nullptr);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  data.setText(file);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(editor->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(editor->viewport(), &drop);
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
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&Form(), &drop);
  QTRY_COMPARE(Form().windowTitle(), QStringLiteral("dropped.tsv[*] - Tavoreth"));
  // An editor left open would write 42 over the file's 3 at the next Return.
  QVERIFY(QApplication::focusWidget() != editor);
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("3"));
  QVERIFY(!Form().isWindowModified());
  // The typed text is one undo away, before the file.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell("StringGrid2", 1, 1), QStringLiteral("42"));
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
  PressInBox(button, &text, &title);
  QTest::mouseClick(Find<QPushButton>(Form(), "Button2"), Qt::LeftButton);
  QCOMPARE(text, QStringLiteral("「asked.tsv」への変更を保存しますか?"));
  QCOMPARE(title, QStringLiteral("Tavoreth"));
  QCOMPARE(Form().isVisible(), !closed);
  QCOMPARE(ReadBytes(path), file);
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
  QVERIFY(!QFile::exists(recovery + QStringLiteral("/recovery.tsv")));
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
  QTRY_COMPARE(ReadBytes(recovery + QStringLiteral("/recovery.tsv")), QByteArray("1\n1\t3\n"));
  // The process ends here as by a kill: no close event, no question.
  form_->hide();
  form_.reset();
  ShowNewForm();
  Form().Document().KeepRecoveryCopies(recovery, std::chrono::hours(1));
  Form().Document().OfferRecovery();
  form_->findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"))
      ->findChild<QPushButton*>(QStringLiteral("RestoreButton"))
      ->click();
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
