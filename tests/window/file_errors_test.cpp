// What the window does when a file cannot be written or opened: every save
// (the system, the log, the steps' page, a printout to a file) leaves the
// old file whole and says in Japanese what happened, naming the file; a
// failed system save keeps the title's mark. The failures are real ones: a
// limit on the size of the files the process writes (SIGXFSZ ignored, so
// the write fails with EFBIG) and /dev/full, which takes no byte. Opening
// says as plainly why a file cannot be read, and a file the window wrote
// under one decimal separator is not misread under another.

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#ifdef TAVORETH_PRINTING
#include <QPrinter>
#endif

#include "Unit1.h"
#include "file_bytes.h"
#include "files/AppSettings.h"
#include "files/SystemDocument.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "handout_systems.h"
#include "message_boxes.h"
#include "runtime/conversions.h"
#include "steps/StepsView.h"

using window_test::Find;
using window_test::ReadBytes;
using window_test::WriteBytes;

namespace {

const QByteArray kOld = "2\n1\t2\t3\n4\t5\t6\n";

// While it lives, no file this process writes may grow past `bytes`.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*handler_)(int) = nullptr;
};

// Each save fails twice: over an older file, which must stay whole, and on
// a device with no room.
void AddFailureRows() {
  QTest::addColumn<bool>("toDevFull");
  QTest::addColumn<QString>("reason");
  QTest::newRow("over the old file, past the size limit")
      << false << QStringLiteral("ファイルが大きすぎます");
  QTest::newRow("to /dev/full") << true << QStringLiteral("ディスクがいっぱいです");
}

// The one box a failed write showed.
QString OnlyBox(window_test::MessageBoxes& boxes) {
  const std::vector<window_test::SeenBox> seen = boxes.Take();
  if (seen.size() != 1) return QStringLiteral("(%1 boxes)").arg(seen.size());
  return seen.front().text;
}

}  // namespace

class FileErrorsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void aFailedSaveKeepsTheFileAndTheMark_data();
  void aFailedSaveKeepsTheFileAndTheMark();
  void aFailedLogSaveLeavesTheOldLog_data();
  void aFailedLogSaveLeavesTheOldLog();
  void aFailedPageExportLeavesTheOldPage_data();
  void aFailedPageExportLeavesTheOldPage();
  void aCancelledPageExportLeavesTheOldPage();
  void aFailedPrintoutToAFileLeavesTheOldFile();
  void aNameOfThe255BytesIsSavedBack();
  void openingWhatIsNoReadableFileSaysWhy_data();
  void openingWhatIsNoReadableFileSaysWhy();
  void aSettingThatCannotBeWrittenIsSaid();
  void openingAnEndlessFileStopsAtTheLongestCell();
  void aCsvSavedUnderADecimalCommaOpensUnderAPoint();

 private:
  QTableWidget& Grid(const char* name) { return *Find<QTableWidget>(*form_, name); }
  QString Path(const QString& name) const { return folder_->filePath(name); }
  // A file of the old system, open in the form, with a change typed.
  QString OpenChanged();

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<TForm1> form_;
};

void FileErrorsTest::init() {
  QCoreApplication::setOrganizationName(QStringLiteral("tavoreth-test"));
  QCoreApplication::setApplicationName(QStringLiteral("file-errors-test"));
  folder_ = std::make_unique<QTemporaryDir>();
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FileErrorsTest::cleanup() { form_.reset(); }

QString FileErrorsTest::OpenChanged() {
  const QString file = Path(QStringLiteral("a.tsv"));
  WriteBytes(file, kOld);
  if (!form_->Document().Open(file)) return {};
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QString(200, u'7'));
  return file;
}

void FileErrorsTest::aFailedSaveKeepsTheFileAndTheMark_data() { AddFailureRows(); }

void FileErrorsTest::aFailedSaveKeepsTheFileAndTheMark() {
  QFETCH(bool, toDevFull);
  QFETCH(QString, reason);
  const QString file = OpenChanged();
  QVERIFY(!file.isEmpty());
  QTRY_VERIFY(form_->isWindowModified());
  const QString target = toDevFull ? QStringLiteral("/dev/full") : file;
  window_test::MessageBoxes boxes;
  {
    FileSizeLimit limit(kOld.size());
    QVERIFY(!form_->Document().SaveTo(target));
  }
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.contains(reason) && text.contains(target), qPrintable(text));
  QVERIFY(!text.contains(QStringLiteral("Unknown")));
  QCOMPARE(ReadBytes(file), kOld);
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tsv")});
  QVERIFY(form_->Document().Modified());
  QCOMPARE(form_->Document().FileName(), QFileInfo(file).absoluteFilePath());
  QCOMPARE(form_->windowTitle(), QStringLiteral("a.tsv[*] - Tavoreth"));
  QVERIFY(form_->isWindowModified());
}

void FileErrorsTest::aFailedLogSaveLeavesTheOldLog_data() { AddFailureRows(); }

void FileErrorsTest::aFailedLogSaveLeavesTheOldLog() {
  QFETCH(bool, toDevFull);
  QFETCH(QString, reason);
  QTest::mouseClick(Find<QPushButton>(*form_, "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(*form_, "Button1"), Qt::LeftButton);
  const QString log = toDevFull ? QStringLiteral("/dev/full") : Path(QStringLiteral("log.txt"));
  if (!toDevFull) WriteBytes(log, "an older log\n");
  window_test::MessageBoxes boxes;
  {
    FileSizeLimit limit(64);
    QVERIFY(!form_->Document().SaveLogTo(log));
  }
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.contains(reason) && text.contains(log), qPrintable(text));
  if (!toDevFull) QCOMPARE(ReadBytes(log), QByteArray("an older log\n"));
}

void FileErrorsTest::aFailedPageExportLeavesTheOldPage_data() { AddFailureRows(); }

void FileErrorsTest::aFailedPageExportLeavesTheOldPage() {
  QFETCH(bool, toDevFull);
  QFETCH(QString, reason);
  StepsView view;
  view.ShowRecord(handout_test::Calculated(3, handout_test::Dominant(3)), 5);
  const QString page = toDevFull ? QStringLiteral("/dev/full") : Path(QStringLiteral("手順.html"));
  if (!toDevFull) WriteBytes(page, "<p>an older page</p>\n");
  window_test::MessageBoxes boxes;
  {
    FileSizeLimit limit(1024);
    QVERIFY(!view.ExportHtml(page));
  }
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.contains(reason) && text.contains(page), qPrintable(text));
  QVERIFY(!view.findChild<QLabel*>(QStringLiteral("HandoutStatus"))
               ->text()
               .contains(QStringLiteral("保存しました")));
  if (!toDevFull) QCOMPARE(ReadBytes(page), QByteArray("<p>an older page</p>\n"));
}

// 中止 while the page is written leaves the page that was there, and no box.
void FileErrorsTest::aCancelledPageExportLeavesTheOldPage() {
  StepsView view;
  view.findChild<QComboBox*>(QStringLiteral("HandoutScope"))
      ->setCurrentIndex(int(HandoutScope::kAll));
  view.ShowRecord(handout_test::Calculated(12, handout_test::Dominant(12)), 5);
  QCOMPARE(view.Scope(), HandoutScope::kAll);
  const QString page = Path(QStringLiteral("手順.html"));
  WriteBytes(page, "<p>an older page</p>\n");
  // As the user presses 中止 once the writing has begun.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&view] {
    if (auto* progress = view.findChild<QProgressDialog*>(QStringLiteral("HtmlProgress")))
      progress->cancel();
  });
  cancel.start(0);
  window_test::MessageBoxes boxes;
  QVERIFY(!view.ExportHtml(page));
  QCOMPARE(boxes.Take().size(), 0u);
  QCOMPARE(ReadBytes(page), QByteArray("<p>an older page</p>\n"));
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("手順.html")});
}

void FileErrorsTest::aFailedPrintoutToAFileLeavesTheOldFile() {
#ifdef TAVORETH_PRINTING
  StepsView view;
  view.ShowRecord(handout_test::Calculated(3, handout_test::Dominant(3)), 5);
  const QString pdf = Path(QStringLiteral("steps.pdf"));
  WriteBytes(pdf, "%PDF-1.4 an older printout\n");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  window_test::MessageBoxes boxes;
  {
    FileSizeLimit limit(2048);
    QVERIFY(!view.PrintTo(printer));
  }
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.contains(QStringLiteral("ファイルが大きすぎます")) && text.contains(pdf),
           qPrintable(text));
  QCOMPARE(ReadBytes(pdf), QByteArray("%PDF-1.4 an older printout\n"));
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("steps.pdf")});
  // Without the limit the same printout is written whole.
  QVERIFY(view.PrintTo(printer));
  QVERIFY(ReadBytes(pdf).startsWith("%PDF-"));
  QVERIFY(ReadBytes(pdf).trimmed().endsWith("%%EOF"));
#else
  QSKIP("built without printing");
#endif
}

// About 83 Japanese characters fill a name's 255 bytes; such a file opens,
// and must save back.
void FileErrorsTest::aNameOfThe255BytesIsSavedBack() {
  QString name = QString(83, u'連') + QStringLiteral("ab.tsv");
  QCOMPARE(name.toUtf8().size(), 255);
  const QString file = Path(name);
  WriteBytes(file, kOld);
  QVERIFY(form_->Document().Open(file));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("9"));
  window_test::MessageBoxes boxes;
  QVERIFY(form_->Document().Save());
  QCOMPARE(boxes.Take().size(), 0u);
  QCOMPARE(ReadBytes(file), QByteArray("2\n9\t2\t3\n4\t5\t6\n"));
}

void FileErrorsTest::openingWhatIsNoReadableFileSaysWhy_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  QTest::newRow("a folder") << QStringLiteral("folder.tsv") << QStringLiteral("フォルダーです");
  QTest::newRow("no such file") << QStringLiteral("missing.tsv")
                                << QStringLiteral("ファイルがありません");
  QTest::newRow("in no such folder")
      << QStringLiteral("gone/a.tsv") << QStringLiteral("フォルダーがありません");
  QTest::newRow("not readable") << QStringLiteral("secret.tsv")
                                << QStringLiteral("読み込みが許可されていません");
}

void FileErrorsTest::openingWhatIsNoReadableFileSaysWhy() {
  QFETCH(QString, name);
  QFETCH(QString, reason);
  const QString path = Path(name);
  QDir(folder_->path()).mkdir(QStringLiteral("folder.tsv"));
  WriteBytes(Path(QStringLiteral("secret.tsv")), kOld);
  QFile::setPermissions(Path(QStringLiteral("secret.tsv")), QFileDevice::WriteOwner);
  // The superuser reads any file whatever its bits.
  if (name == QStringLiteral("secret.tsv") && geteuid() == 0)
    QSKIP("the superuser reads every file");
  window_test::MessageBoxes boxes;
  QVERIFY(!form_->Document().Open(path));
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.contains(reason) && text.contains(QDir::toNativeSeparators(path)),
           qPrintable(text));
  QCOMPARE(form_->windowTitle(), QStringLiteral("Tavoreth"));
}

// QSettings writes its own file; that it could not is checked and said.
// (It writes the values again at its next chance.)
void FileErrorsTest::aSettingThatCannotBeWrittenIsSaid() {
  QVERIFY(StoreSetting(QStringLiteral("files/recent"), QStringList{Path(QStringLiteral("a.tsv"))}));
  const QString file = QSettings().fileName();
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(QStringLiteral("^設定を保存できません: .+")));
  FileSizeLimit limit(16);
  QVERIFY(!StoreSetting(QStringLiteral("files/recent"),
                        QStringList(20, Path(QStringLiteral("b.tsv")))));
  const QByteArray written = ReadBytes(file);
  QVERIFY2(written.contains("a.tsv") && !written.contains("b.tsv"), written.constData());
}

// /dev/zero is a file of endless NULs: the reader stops at the longest
// cell and the box names the place, showing the cell's start visibly.
void FileErrorsTest::openingAnEndlessFileStopsAtTheLongestCell() {
  window_test::MessageBoxes boxes;
  QVERIFY(!form_->Document().Open(QStringLiteral("/dev/zero")));
  const QString text = OnlyBox(boxes);
  QVERIFY2(text.startsWith(QStringLiteral(
               "「/dev/zero」を読み込めません。\n1 行目 1 列目: セルの文字列が長すぎます")),
           qPrintable(text));
  QVERIFY2(text.endsWith(QStringLiteral("「") + QString(QStringLiteral("\\0")).repeated(20) +
                         QStringLiteral("…」")),
           qPrintable(text));
  QCOMPARE(form_->windowTitle(), QStringLiteral("Tavoreth"));
}

// The constants alone, typed where the decimal separator is a comma, are
// one cell a line: the file quotes them, so that a reader where it is a
// point (which guesses commas) opens the same cells.
void FileErrorsTest::aCsvSavedUnderADecimalCommaOpensUnderAPoint() {
  const QString file = Path(QStringLiteral("constants.csv"));
  runtime::SetDecimalSeparator(",");
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("0,7"));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 2, QStringLiteral("1;5"));
  const bool saved = form_->Document().SaveTo(file);
  runtime::SetDecimalSeparator(".");
  QVERIFY(saved);
  QCOMPARE(ReadBytes(file), QByteArray("2\n\"0,7\"\n\"1;5\"\n"));
  window_test::TypeIntoCell(Grid("StringGrid1"), 0, 1, QStringLiteral("x"));
  QVERIFY(form_->Document().Open(file));
  QCOMPARE(grid::Text(Grid("StringGrid1"), 0, 1), QStringLiteral("0,7"));
  QCOMPARE(grid::Text(Grid("StringGrid1"), 0, 2), QStringLiteral("1;5"));
  QCOMPARE(grid::Text(Grid("StringGrid2"), 1, 1), QString());
}

QTEST_MAIN(FileErrorsTest)
#include "file_errors_test.moc"
