// The steps handouts written from a recorded calculation: which steps each
// scope takes, the HTML page (its size, its structure, and that the data its
// script draws the matrices from gives every step's matrix and marks).

#include <QBuffer>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#ifdef TAVORETH_PRINTING
#include <QPrinter>
#endif
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "desktop/FormFont.h"
#include "handout_systems.h"
#include "pdf_text.h"
#include "steps/ShownStep.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"
#include "steps/StepWalk.h"
#include "steps/StepsCompare.h"
#include "steps/StepsHtml.h"
#include "steps/StepsLatex.h"
#include "steps/StepsPrint.h"
#include "steps/StepsTsv.h"
#include "steps/StepsView.h"

using handout_test::Calculated;
using handout_test::Rows;

namespace {

const QStringList kThree = {"1;4;1;2", "2;1;5;1", "3;2;1;6"};
const QStringList kIdentity = {"1;1;0", "1;0;1"};
const QStringList kUnreadable = {"1;1;x", "1;0;1"};
// Stage 1 leaves equation 2 without x2, and x2 cannot be divided out.
const QStringList kLaterZero = {"1;1;1;1", "2;1;1;2", "3;2;3;1"};

QByteArray Page(const SharedRecord& record, StepRange range, NumberFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool written = WriteStepsHtml(record, range, format, buffer,
                                      [](std::int64_t, std::int64_t) { return true; });
  return written ? buffer.data() : QByteArray();
}

QJsonObject PageData(const QByteArray& page) {
  const QByteArray open = "<script type=\"application/json\" id=\"steps-data\">";
  const qsizetype begin = page.indexOf(open) + open.size();
  const qsizetype end = page.indexOf("</script>", begin);
  return QJsonDocument::fromJson(page.mid(begin, end - begin)).object();
}

// A step's matrix as the page's script draws it: the cells from the last
// whole step up to it, and its marks.
struct DrawnStep {
  std::vector<QString> texts;
  int pivot = 0;
  int member = 0;
  int changed = -1;
  bool failed = false;
};

DrawnStep Draw(const QJsonObject& data, int k) {
  const QJsonArray steps = data.value("steps").toArray();
  const int n = data.value("n").toInt();
  int j = k;
  while (steps[j].toArray()[4].toInt() != 1) --j;
  DrawnStep drawn;
  drawn.texts.resize(static_cast<std::size_t>(n * (n + 1)));
  for (; j <= k; ++j) {
    const QJsonArray cells = steps[j].toArray()[5].toArray();
    for (qsizetype q = 0; q + 2 < cells.size(); q += 3) {
      drawn.texts.at(static_cast<std::size_t>(cells[q].toInt())) = cells[q + 1].toString();
    }
  }
  const QJsonArray step = steps[k].toArray();
  drawn.pivot = step[0].toInt();
  drawn.member = step[1].toInt();
  drawn.changed = step[2].toInt();
  drawn.failed = step[3].toInt() == 1;
  return drawn;
}

// Step `index` of the dominant system of `n` variables (or of `rows`).
ShownStep StepOf(const SharedRecord& record, std::int64_t index) {
  ShownStep shown;
  ComputeStep(*record, index, shown);
  return shown;
}

SharedRecord System(int n, const QStringList& rows) {
  return rows.isEmpty() ? Calculated(n, handout_test::Dominant(n))
                        : Calculated(static_cast<int>(rows.size()), Rows(rows));
}

}  // namespace

class StepsHandoutTest : public QObject {
  Q_OBJECT

 private slots:
  // The fonts as the window has them from its start: on Windows the
  // Japanese font it carries, which a printout falls back on where Windows
  // has none (so under wine).
  void initTestCase() { InstallFormFontSubstitutes(); }
  void rangesOfEachScope_data();
  void rangesOfEachScope();
  void pageDrawsEachStepsMatrix_data();
  void pageDrawsEachStepsMatrix();
  void browserDrawsTheMatrices_data();
  void browserDrawsTheMatrices();
  void everyStepOfTwentyIsAPageOfAFewMegabytes();
  void latexArrayOfAnyCount_data();
  void latexArrayOfAnyCount();
  void latexCompilesWithPdflatex_data();
  void latexCompilesWithPdflatex();
  void tsvReadsBackAsTheStoredDoubles_data();
  void tsvReadsBackAsTheStoredDoubles();
  void printsEachScope_data();
  void printsEachScope();
  void comparesTwoSteps_data();
  void comparesTwoSteps();
  void viewsScopeGoesToThePrinter_data();
  void viewsScopeGoesToThePrinter();
};

void StepsHandoutTest::rangesOfEachScope_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("scope");
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  // N = 3: three stages of 10 steps, then 3 answers.
  QTest::newRow("a step") << kThree << int(HandoutScope::kStep) << 15 << 15 << 15;
  QTest::newRow("stage 1") << kThree << int(HandoutScope::kStage) << 0 << 0 << 9;
  QTest::newRow("stage 2") << kThree << int(HandoutScope::kStage) << 15 << 10 << 19;
  QTest::newRow("stage 3's end") << kThree << int(HandoutScope::kStage) << 29 << 20 << 29;
  QTest::newRow("the answers") << kThree << int(HandoutScope::kStage) << 31 << 30 << 32;
  QTest::newRow("all") << kThree << int(HandoutScope::kAll) << 4 << 0 << 32;
  // A failure ends the stage it is in.
  QTest::newRow("failed at once") << kIdentity << int(HandoutScope::kStage) << 0 << 0 << 0;
  QTest::newRow("failed reading") << kUnreadable << int(HandoutScope::kStage) << 0 << 0 << 0;
  QTest::newRow("failed at the first answer")
      << kLaterZero << int(HandoutScope::kStage) << 30 << 30 << 30;
  QTest::newRow("all of a failure") << kLaterZero << int(HandoutScope::kAll) << 0 << 0 << 30;
}

void StepsHandoutTest::rangesOfEachScope() {
  QFETCH(QStringList, rows);
  QFETCH(int, scope);
  QFETCH(int, current);
  const SharedRecord record = Calculated(static_cast<int>(rows.size()), Rows(rows));
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), current);
  QTEST(static_cast<int>(range.first), "first");
  QTEST(static_cast<int>(range.last), "last");
}

void StepsHandoutTest::pageDrawsEachStepsMatrix_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("scope");
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("format");
  QTest::newRow("every step") << kThree << int(HandoutScope::kAll) << 0 << int(NumberFormat::kText);
  QTest::newRow("a stage, 17 digits")
      << kThree << int(HandoutScope::kStage) << 14 << int(NumberFormat::kSeventeenDigits);
  QTest::newRow("the answers, hex")
      << kThree << int(HandoutScope::kStage) << 31 << int(NumberFormat::kHex);
  QTest::newRow("one step") << kThree << int(HandoutScope::kStep) << 23 << int(NumberFormat::kText);
  QTest::newRow("a failure") << kLaterZero << int(HandoutScope::kAll) << 0
                             << int(NumberFormat::kText);
  QTest::newRow("failed at once") << kIdentity << int(HandoutScope::kAll) << 0
                                  << int(NumberFormat::kText);
  QTest::newRow("failed reading") << kUnreadable << int(HandoutScope::kAll) << 0
                                  << int(NumberFormat::kText);
}

void StepsHandoutTest::pageDrawsEachStepsMatrix() {
  QFETCH(QStringList, rows);
  QFETCH(int, scope);
  QFETCH(int, current);
  QFETCH(int, format);
  const auto numbers = static_cast<NumberFormat>(format);
  const SharedRecord record = Calculated(static_cast<int>(rows.size()), Rows(rows));
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), current);
  const QByteArray page = Page(record, range, numbers);
  QVERIFY(page.startsWith("<!DOCTYPE html>"));
  QVERIFY(page.endsWith("</html>\n"));
  QCOMPARE(page.count("<section id="), range.Count());
  const QJsonObject data = PageData(page);
  QCOMPARE(data.value("first").toInt(), range.first);
  QCOMPARE(data.value("steps").toArray().size(), range.Count());

  ShownStep shown;
  StepMatrixModel model;
  for (std::int64_t index = range.first; index <= range.last; ++index) {
    ComputeStep(*record, index, shown);
    const int n = shown.Count();
    const QString title = StepTitle(shown, record->StepCount()).toHtmlEscaped();
    QVERIFY2(page.contains(QStringLiteral("<h2>%1</h2>").arg(title).toUtf8()), qPrintable(title));
    if (n == 0) continue;
    QVERIFY(page.contains(QStringLiteral("<details data-step=\"%1\"").arg(index + 1).toUtf8()));
    const DrawnStep drawn = Draw(data, static_cast<int>(index - range.first));
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n + 1; ++c) {
        QCOMPARE(drawn.texts.at(static_cast<std::size_t>((r - 1) * (n + 1) + c - 1)),
                 CellText(shown, r, c, numbers));
      }
    }
    model.Show(&shown, numbers);
    const auto changed = model.ChangedCell();
    QCOMPARE(drawn.changed, changed ? changed->first * (n + 1) + changed->second : -1);
    QCOMPARE(drawn.failed, shown.failure != nullptr);
    const bool answer = shown.place.kind == solver::StepKind::kAnswer;
    QCOMPARE(drawn.pivot, answer ? 0 : shown.place.i);
    QCOMPARE(drawn.member, answer ? shown.place.row : shown.place.member);
  }
}

void StepsHandoutTest::browserDrawsTheMatrices_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("address");
  QTest::addColumn<int>("drawn");
  // 33 steps: every matrix opens with the page.
  QTest::newRow("every step open") << 3 << QString() << 33;
  // 145 steps: only the one the address names.
  QTest::newRow("opened at step 100") << 5 << QStringLiteral("#step-100") << 1;
}

// The page's own script, run by headless Chromium: each drawn table holds
// the step's entries and marks as the view computes them.
void StepsHandoutTest::browserDrawsTheMatrices() {
  QFETCH(int, n);
  QFETCH(QString, address);
  QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (browser.isEmpty()) QSKIP("Chromium is not installed (scripts/install-deps.sh handout)");
  const SharedRecord record = Calculated(n, handout_test::Dominant(n));
  QTemporaryDir directory;
  QFile file(directory.filePath(QStringLiteral("steps.html")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(Page(record, RangeOf(*record, HandoutScope::kAll, 0), NumberFormat::kText));
  file.close();
  QStringList arguments = {QStringLiteral("--headless"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--user-data-dir=") + directory.filePath("profile"),
                           QStringLiteral("--dump-dom"),
                           QUrl::fromLocalFile(file.fileName()).toString() + address};
#ifndef _WIN32
  // Chromium will not start as root with its sandbox.
  if (geteuid() == 0) arguments.prepend(QStringLiteral("--no-sandbox"));
#endif
  QProcess chromium;
  chromium.start(browser, arguments);
  QVERIFY(chromium.waitForFinished(60000));
  const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
  // A browser that cannot start here (no sandbox for this user, say) says
  // nothing of the page.
  if (chromium.exitCode() != 0 && dom.isEmpty()) {
    QSKIP(qPrintable(QStringLiteral("Chromium did not start: ") +
                     QString::fromLocal8Bit(chromium.readAllStandardError().left(300))));
  }

  static const QRegularExpression table(QStringLiteral(
      "<details data-step=\"(\\d+)\"[^>]*><summary>行列</summary><table>(.*?)</table>"));
  static const QRegularExpression row(
      QStringLiteral("<tr( class=\"(\\w+)\")?><th>式(\\d+)[^<]*</th>(.*?)</tr>"));
  static const QRegularExpression cell(
      QStringLiteral("<td( class=\"([\\w ]+)\")?[^>]*>([^<]*)</td>"));
  int drawn = 0;
  for (const QRegularExpressionMatch& match : table.globalMatch(dom)) {
    ++drawn;
    const ShownStep shown = StepOf(record, match.captured(1).toInt() - 1);
    StepMatrixModel model;
    model.Show(&shown, NumberFormat::kText);
    const auto changed = model.ChangedCell();
    int r = 0;
    for (const QRegularExpressionMatch& line : row.globalMatch(match.captured(2))) {
      ++r;
      QCOMPARE(line.captured(3).toInt(), r);
      const QString mark = r == PivotEquation(shown)    ? QStringLiteral("pivot")
                           : r == MemberEquation(shown) ? QStringLiteral("member")
                                                        : QString();
      QCOMPARE(line.captured(2), mark);
      int c = 0;
      for (const QRegularExpressionMatch& entry : cell.globalMatch(line.captured(4))) {
        ++c;
        QCOMPARE(entry.captured(3), CellText(shown, r, c, NumberFormat::kText));
        QCOMPARE(entry.captured(2).split(u' ').contains(QStringLiteral("changed")),
                 (changed == std::pair{r - 1, c - 1}));
        QCOMPARE(entry.captured(2).split(u' ').contains(QStringLiteral("constant")), c == n + 1);
      }
      QCOMPARE(c, n + 1);
    }
    QCOMPARE(r, n);
  }
  QTEST(drawn, "drawn");
}

// Every step of N = 20 (8,380) in the longest number format: a page of a
// few MB where it used to be 160 MB, with every step's section and data.
void StepsHandoutTest::everyStepOfTwentyIsAPageOfAFewMegabytes() {
  const SharedRecord record = Calculated(20, handout_test::Dominant(20));
  QCOMPARE(record->StepCount(), 8380);
  const QByteArray page = Page(record, RangeOf(*record, HandoutScope::kAll, 0), NumberFormat::kHex);
  QVERIFY2(page.size() < 8'000'000, qPrintable(FileSizeText(page.size())));
  QCOMPARE(page.count("<section id="), 8380);
  QCOMPARE(page.count("<details data-step="), 8380);
  QVERIFY(page.contains("<h2>手順 8380 / 8380: 答え x20</h2>"));
  QCOMPARE(PageData(page).value("steps").toArray().size(), 8380);
  QVERIFY(page.endsWith("</script>\n</body>\n</html>\n"));
}

void StepsHandoutTest::latexArrayOfAnyCount_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  QTest::addColumn<bool>("pivot");
  QTest::addColumn<bool>("changed");
  QTest::newRow("N = 10, del") << 10 << QStringList() << 0 << int(NumberFormat::kText) << true
                               << false;
  QTest::newRow("N = 20, an update")
      << 20 << QStringList() << 3 << int(NumberFormat::kText) << true << true;
  QTest::newRow("N = 20, an answer")
      << 20 << QStringList() << 8379 << int(NumberFormat::kText) << false << true;
  QTest::newRow("N = 99, hex") << 99 << QStringList() << 12345 << int(NumberFormat::kHex) << true
                               << true;
  QTest::newRow("a failed del") << 2 << kIdentity << 0 << int(NumberFormat::kText) << true << true;
}

// The array has N coefficient columns and the constant column after a bar,
// every row N + 1 cells, and its braces and environments close.
void StepsHandoutTest::latexArrayOfAnyCount() {
  QFETCH(int, n);
  QFETCH(QStringList, rows);
  QFETCH(int, step);
  QFETCH(int, format);
  QFETCH(bool, pivot);
  QFETCH(bool, changed);
  const SharedRecord record = System(n, rows);
  const ShownStep shown = StepOf(record, step);
  const QString latex = MatrixLatex(shown, record->StepCount(), static_cast<NumberFormat>(format));
  const QString spec = QStringLiteral("\\left[\\begin{array}{*{%1}{r}|r}\n").arg(n);
  QVERIFY2(latex.contains(spec), qPrintable(latex.left(2000)));
  QCOMPARE(latex.count(QStringLiteral("\\begin{")), 1);
  QCOMPARE(latex.count(QStringLiteral("\\end{array}\\right]")), 1);
  int depth = 0;
  for (const QString& line : latex.split(u'\n')) {
    if (line.startsWith(u'%')) continue;
    for (const QChar c : line) {
      depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
      QVERIFY(depth >= 0);
    }
  }
  QCOMPARE(depth, 0);
  const qsizetype body = latex.indexOf(spec) + spec.size();
  const QStringList lines = latex.mid(body, latex.indexOf(QStringLiteral("\\end{array}")) - body)
                                .split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), n);
  for (int r = 0; r < n; ++r) {
    QCOMPARE(lines[r].count(QStringLiteral(" & ")), n);
    QCOMPARE(lines[r].endsWith(QStringLiteral(" \\\\")), r < n - 1);
  }
  QCOMPARE(latex.count(QStringLiteral("\\colorbox[RGB]{221,235,247}")),
           pivot ? (changed && shown.place.i == shown.place.member ? n : n + 1) : 0);
  QCOMPARE(latex.count(QStringLiteral("\\fcolorbox")), changed ? 1 : 0);
  QCOMPARE(latex.contains(QStringLiteral("{244,176,176}")), shown.failure != nullptr);
}

void StepsHandoutTest::latexCompilesWithPdflatex_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  QTest::newRow("N = 20") << 20 << 3 << int(NumberFormat::kText);
  QTest::newRow("N = 99, 17 digits") << 99 << 12345 << int(NumberFormat::kSeventeenDigits);
  QTest::newRow("N = 99, hex") << 99 << 970000 << int(NumberFormat::kHex);
}

// The copy goes into a document with only the color package and compiles.
void StepsHandoutTest::latexCompilesWithPdflatex() {
  QFETCH(int, n);
  QFETCH(int, step);
  QFETCH(int, format);
  const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) QSKIP("pdflatex is not installed (texlive-latex-base)");
  const SharedRecord record = System(n, {});
  const QString latex =
      MatrixLatex(StepOf(record, step), record->StepCount(), static_cast<NumberFormat>(format));
  QTemporaryDir directory;
  QFile file(directory.filePath(QStringLiteral("step.tex")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("\\documentclass{article}\n\\usepackage{color}\n\\begin{document}\n");
  file.write(latex.toUtf8());
  file.write("\\end{document}\n");
  file.close();
  QProcess tex;
  tex.setWorkingDirectory(directory.path());
  tex.start(pdflatex, {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                       QStringLiteral("-no-shell-escape"), QStringLiteral("step.tex")});
  QVERIFY(tex.waitForFinished(60000));
  QVERIFY2(tex.exitCode() == 0, tex.readAllStandardOutput().right(3000).constData());
  QVERIFY(QFile::exists(directory.filePath(QStringLiteral("step.pdf"))));
}

void StepsHandoutTest::tsvReadsBackAsTheStoredDoubles_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  // Decimals that no double holds, a residue of rounding, extremes.
  const QStringList thirds = {"1;0.333333333333333;0.142857142857143;0.1", "0.7;0.2;0.125;1E-300",
                              "-0;1.7976931348623E308;0.3;3"};
  for (const int format :
       {int(NumberFormat::kText), int(NumberFormat::kSeventeenDigits), int(NumberFormat::kHex)}) {
    QTest::addRow("sample residue, format %d", format)
        << QStringList{"0.7;1;-0.2", "0.6;-0.3;1"} << 1 << format;
    QTest::addRow("thirds, stage 2, format %d", format) << thirds << 14 << format;
    QTest::addRow("thirds, answers, format %d", format) << thirds << 32 << format;
  }
}

void StepsHandoutTest::tsvReadsBackAsTheStoredDoubles() {
  QFETCH(QStringList, rows);
  QFETCH(int, step);
  QFETCH(int, format);
  const SharedRecord record = System(0, rows);
  QVERIFY(record->StepCount() > step);
  const ShownStep shown = StepOf(record, step);
  const int n = shown.Count();
  QStringList lines = MatrixTsv(shown, static_cast<NumberFormat>(format)).split(u'\n');
  QCOMPARE(lines.takeLast(), QString());
  QCOMPARE(lines.size(), n + 1);
  QStringList header{QString()};
  for (int c = 1; c <= n; ++c) header << QStringLiteral("x%1").arg(c);
  QCOMPARE(lines[0].split(u'\t'), header << QStringLiteral("定数項"));
  for (int r = 1; r <= n; ++r) {
    const QStringList cells = lines[r].split(u'\t');
    QCOMPARE(cells.size(), n + 2);
    QCOMPARE(cells[0], QStringLiteral("式%1").arg(r));
    for (int c = 1; c <= n + 1; ++c) {
      const QByteArray text = cells[c].toLatin1();
      char* end = nullptr;
      const double read = std::strtod(text.constData(), &end);
      QCOMPARE(*end, '\0');
      const double stored = c > n ? shown.store.oya[r] : shown.store.keisuu[c][r];
      QVERIFY2(std::memcmp(&read, &stored, sizeof read) == 0, text.constData());
    }
  }
}

void StepsHandoutTest::printsEachScope_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("scope");
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("fewestPages");
  QTest::addColumn<int>("mostPages");
  QTest::newRow("a step") << 3 << int(HandoutScope::kStep) << 15 << int(NumberFormat::kText) << 1
                          << 1;
  QTest::newRow("a stage") << 3 << int(HandoutScope::kStage) << 15 << int(NumberFormat::kText) << 1
                           << 5;
  QTest::newRow("every step") << 3 << int(HandoutScope::kAll) << 15 << int(NumberFormat::kText) << 4
                              << 15;
  // 100 columns of hex go on in blocks: more than one page for one step.
  QTest::newRow("a step of N = 99")
      << 99 << int(HandoutScope::kStep) << 5000 << int(NumberFormat::kHex) << 2 << 40;
}

// Written as the print dialog's PDF is: the pages hold every step of the
// scope, in order, each with its matrix.
void StepsHandoutTest::printsEachScope() {
#ifndef TAVORETH_PRINTING
  QSKIP("built without Qt's print support");
#else
  QFETCH(int, n);
  QFETCH(int, scope);
  QFETCH(int, current);
  QFETCH(int, format);
  const SharedRecord record = System(n, {});
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), current);
  QTemporaryDir directory;
  const QString path = directory.filePath(QStringLiteral("steps.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QVERIFY(PrintSteps(record, range, static_cast<NumberFormat>(format), printer,
                     [](std::int64_t, std::int64_t) { return true; }));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  QVERIFY(pdf.startsWith("%PDF-"));
  const int pages = static_cast<int>(
      QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
  QFETCH(int, fewestPages);
  QFETCH(int, mostPages);
  QVERIFY2(pages >= fewestPages && pages <= mostPages, qPrintable(QString::number(pages)));

  const std::optional<QString> read = window_test::PdfText(path);
  if (!read) QSKIP("pdftotext is not installed (poppler-utils): pages not read");
  const QString& text = *read;
  qsizetype at = 0;
  ShownStep shown;
  for (std::int64_t index = range.first; index <= range.last; ++index) {
    ComputeStep(*record, index, shown);
    const QString title = StepTitle(shown, record->StepCount());
    const qsizetype found = text.indexOf(title, at);
    QVERIFY2(found >= 0, qPrintable(title));
    at = found + title.size();
  }
  // The last step's changed entry, and every column header of its matrix.
  QVERIFY(text.contains(
      CellText(shown, shown.place.member, shown.place.k, static_cast<NumberFormat>(format))));
  for (int c = 1; c <= n; ++c) {
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\bx%1\\b").arg(c))),
             qPrintable(QString::number(c)));
  }
  QVERIFY(text.contains(QStringLiteral("定数項")));
#endif
}

void StepsHandoutTest::comparesTwoSteps_data() {
  QTest::addColumn<int>("current");
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("expectedA");
  QTest::addColumn<int>("expectedB");
  // Typed 1-based into the fields; 0 leaves the window as it opened.
  QTest::newRow("stage 2 before and after") << 15 << 0 << 0 << 10 << 19;
  QTest::newRow("the answers") << 31 << 0 << 0 << 30 << 32;
  QTest::newRow("first and last") << 15 << 1 << 33 << 0 << 32;
  QTest::newRow("a step with itself") << 15 << 7 << 7 << 6 << 6;
}

// Opened from the view at a step: the stage's matrix as it began beside it
// as it ended, or two steps typed in; B's entries that differ from A's
// stored doubles are the shaded ones.
void StepsHandoutTest::comparesTwoSteps() {
  QFETCH(int, current);
  QFETCH(int, a);
  QFETCH(int, b);
  const SharedRecord record = Calculated(3, Rows(kThree));
  StepsView view;
  view.ShowRecord(record, current);
  view.findChild<QPushButton*>(QStringLiteral("CompareSteps"))->click();
  auto* compare = view.findChild<StepsCompare*>(QStringLiteral("StepsCompare"));
  QVERIFY(compare && compare->isVisible());
  if (a > 0) {
    compare->findChild<QSpinBox*>(QStringLiteral("CompareStepA"))->setValue(a);
    compare->findChild<QSpinBox*>(QStringLiteral("CompareStepB"))->setValue(b);
    compare->findChild<QPushButton*>(QStringLiteral("CompareShow"))->click();
  }
  QTEST(static_cast<int>(compare->StepA()), "expectedA");
  QTEST(static_cast<int>(compare->StepB()), "expectedB");
  const ShownStep first = StepOf(record, compare->StepA());
  const ShownStep second = StepOf(record, compare->StepB());
  const QAbstractItemModel& left =
      *compare->findChild<QTableView*>(QStringLiteral("CompareMatrixA"))->model();
  const QAbstractItemModel& right =
      *compare->findChild<QTableView*>(QStringLiteral("CompareMatrixB"))->model();
  int differences = 0;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) {
      QCOMPARE(left.index(r - 1, c - 1).data().toString(),
               CellText(first, r, c, NumberFormat::kText));
      QCOMPARE(right.index(r - 1, c - 1).data().toString(),
               CellText(second, r, c, NumberFormat::kText));
      const double x = c > 3 ? first.store.oya[r] : first.store.keisuu[c][r];
      const double y = c > 3 ? second.store.oya[r] : second.store.keisuu[c][r];
      const bool differs = std::memcmp(&x, &y, sizeof x) != 0;
      differences += differs ? 1 : 0;
      QCOMPARE(right.index(r - 1, c - 1)
                   .data(Qt::AccessibleDescriptionRole)
                   .toString()
                   .contains(QStringLiteral("手順 A と違う値")),
               differs);
    }
  }
  const QString summary = compare->findChild<QLabel*>(QStringLiteral("CompareSummary"))->text();
  QCOMPARE(summary, differences == 0
                        ? QStringLiteral("A と B の行列は同じです。")
                        : QStringLiteral("B で A と違う値: %1 個 (緑)").arg(differences));
}

void StepsHandoutTest::viewsScopeGoesToThePrinter_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("chosen");
  QTest::addColumn<int>("scope");
  QTest::addColumn<bool>("allOffered");
  QTest::newRow("N = 20, every step")
      << 20 << int(HandoutScope::kAll) << int(HandoutScope::kAll) << true;
  QTest::newRow("N = 3, one step")
      << 3 << int(HandoutScope::kStep) << int(HandoutScope::kStep) << true;
  QTest::newRow("N = 3, a stage") << 3 << int(HandoutScope::kStage) << int(HandoutScope::kStage)
                                  << true;
  // Every step of N = 21 would be over 10,000 pages: the stage instead.
  QTest::newRow("N = 21, every step")
      << 21 << int(HandoutScope::kAll) << int(HandoutScope::kStage) << false;
}

// What 範囲 chooses is what the view prints (here into a PDF, as the
// print dialog's file printer does).
void StepsHandoutTest::viewsScopeGoesToThePrinter() {
  QFETCH(int, n);
  QFETCH(int, chosen);
  const SharedRecord record = Calculated(n, handout_test::Dominant(n));
  StepsView view;
  auto& scope = *view.findChild<QComboBox*>(QStringLiteral("HandoutScope"));
  scope.setCurrentIndex(chosen);
  view.ShowRecord(record, 5);
  QTEST(static_cast<int>(view.Scope()), "scope");
  QTEST(static_cast<QStandardItemModel*>(scope.model())->item(int(HandoutScope::kAll))->isEnabled(),
        "allOffered");
#ifdef TAVORETH_PRINTING
  // Larger printouts are hundreds of pages (printsEachScope prints them).
  if (n > 3) return;
  QTemporaryDir directory;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(directory.filePath(QStringLiteral("steps.pdf")));
  QVERIFY(view.PrintTo(printer));
  const std::optional<QString> read = window_test::PdfText(printer.outputFileName());
  if (!read) QSKIP("pdftotext is not installed (poppler-utils): pages not read");
  const QString& text = *read;
  const StepRange range = RangeOf(*record, view.Scope(), 5);
  QCOMPARE(static_cast<std::int64_t>(text.count(QStringLiteral("手順 "))), range.Count());
#endif
}

QTEST_MAIN(StepsHandoutTest)
#include "steps_handout_test.moc"
