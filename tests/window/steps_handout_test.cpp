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
#include <algorithm>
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
#include "steps/CellMarks.h"
#include "steps/NumberFormat.h"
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
#include "steps_driver.h"

using handout_test::Calculated;
using handout_test::Rows;

namespace {

// In each row the first field is the constant term and the rest are the coefficients, so equation
// 1 here is 4 x1 + x2 + 2 x3 = 1. Three equations give 33 steps, the count most ranges below are
// built on.
const QStringList kThree = {"1;4;1;2", "2;1;5;1", "3;2;1;6"};
// The coefficients are the identity matrix. Equation 2 has 0 for x1, so the first del, which
// divides by that entry, fails and the record ends after one step.
const QStringList kIdentity = {"1;1;0", "1;0;1"};
// One coefficient is not a number, so the calculation fails while reading and the record holds a
// single step, index 0.
const QStringList kUnreadable = {"1;1;x", "1;0;1"};
// Stage 1 leaves equation 2 without x2, and x2 cannot be divided out.
const QStringList kLaterZero = {"1;1;1;1", "2;1;1;2", "3;2;3;1"};

// Returns the page as bytes, or an empty array when the writer reports failure. An empty page then
// fails the caller's first check or count, so no separate error path is needed here.
QByteArray Page(const SharedRecord& record, StepRange range, NumberFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool written = WriteStepsHtml(record, range, format, buffer,
                                      [](std::int64_t, std::int64_t) { return true; });
  return written ? buffer.data() : QByteArray();
}

// Cuts the JSON out by its opening tag and the first closing tag after it. The search for the end
// has to start at `begin`, since other scripts in the page close with the same tag. Text that does
// not parse gives an empty object, which shows up as a wrong step count in the caller.
QJsonObject PageData(const QByteArray& page) {
  const QByteArray open = "<script type=\"application/json\" id=\"steps-data\">";
  const qsizetype begin = page.indexOf(open) + open.size();
  const qsizetype end = page.indexOf("</script>", begin);
  return QJsonDocument::fromJson(page.mid(begin, end - begin)).object();
}

// A step's matrix as the page's script draws it: the cells from the last
// whole step up to it, and its marks.
struct DrawnStep {
  // One text for each cell, row by row: for N = 3, row 2 column 3 (1-based) is entry 1 * 4 + 2 =
  // 6.
  std::vector<QString> texts;
  int pivot = 0;
  int member = 0;
  // The changed cell's number in the same row-by-row order as `texts`, or -1 when the step changes
  // none.
  int changed = -1;
  bool failed = false;
};

// `k` counts from the page's first step, not the record's. A step in the data is an array: pivot,
// member, changed cell, failed flag, whole flag, then a flat list of cells.
DrawnStep Draw(const QJsonObject& data, int k) {
  const QJsonArray steps = data.value("steps").toArray();
  const int n = data.value("n").toInt();
  // Walks back to the nearest step flagged as whole. The page's first step must carry that flag,
  // or this would run off the front of the array, so a page that starts in the middle of the
  // record has to begin with a full matrix.
  int j = k;
  while (steps[j].toArray()[4].toInt() != 1) --j;
  DrawnStep drawn;
  drawn.texts.resize(static_cast<std::size_t>(n * (n + 1)));
  // Replays the steps forward from the whole one, so a later text replaces an earlier one for the
  // same cell. If step 0 is whole, drawing step 2 lays the cells of 0, 1 and 2 over each other in
  // that order.
  for (; j <= k; ++j) {
    const QJsonArray cells = steps[j].toArray()[5].toArray();
    // Cells come in threes, of which the first is the cell's number and the second its text; the
    // third is not read here. The `at` throws on a number outside the matrix instead of writing
    // past it.
    for (qsizetype q = 0; q + 2 < cells.size(); q += 3) {
      drawn.texts.at(static_cast<std::size_t>(cells[q].toInt())) = cells[q + 1].toString();
    }
  }
  // The marks belong to step `k` alone and are not carried over from the steps replayed above.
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

// With `rows` given, `n` is ignored and the number of rows decides the size, so a caller with its
// own rows may pass 0. With no rows it builds the dominant system of `n` variables.
SharedRecord System(int n, const QStringList& rows) {
  return rows.isEmpty() ? Calculated(n, handout_test::Dominant(n))
                        : Calculated(static_cast<int>(rows.size()), Rows(rows));
}

}  // namespace

// Qt Test runs each slot once for each row its `_data` partner adds, and calls initTestCase before
// the first of them. Tests that need Chromium, pdflatex or pdftotext skip when the tool is not
// found, so a passing run on a bare machine has covered less than one with the tools installed.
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
  void compareColumnsFitTheirNumbers_data();
  void compareColumnsFitTheirNumbers();
  void smallPagesShowWithoutScripts_data();
  void smallPagesShowWithoutScripts();
  void browserPrintsEveryColumn_data();
  void browserPrintsEveryColumn();
  void everyStepOfTwentyIsAPageOfAFewMegabytes();
  void roundedFormats_data();
  void roundedFormats();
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

// Indexes are 0-based and both ends are included. A stage of N = 3 has 10 steps because each of
// the two other equations takes one del and four updates, so index 15 is in stage 2, which runs
// from 10 to 19.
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
  // The answers count as a stage of their own: from index 31 the stage scope gives the three
  // answers, 30 to 32, and no step of stage 3.
  QTest::newRow("the answers") << kThree << int(HandoutScope::kStage) << 31 << 30 << 32;
  // The whole-record scope does not depend on the current step, here 4.
  QTest::newRow("all") << kThree << int(HandoutScope::kAll) << 4 << 0 << 32;
  // A failure ends the stage it is in.
  QTest::newRow("failed at once") << kIdentity << int(HandoutScope::kStage) << 0 << 0 << 0;
  QTest::newRow("failed reading") << kUnreadable << int(HandoutScope::kStage) << 0 << 0 << 0;
  // This system gets through all 30 elimination steps and fails on the first answer, so the range
  // that would be 30 to 32 stops at 30.
  QTest::newRow("failed at the first answer")
      << kLaterZero << int(HandoutScope::kStage) << 30 << 30 << 30;
  QTest::newRow("all of a failure") << kLaterZero << int(HandoutScope::kAll) << 0 << 0 << 30;
}

// Enum values pass through the data table as int and are cast back here. QTEST compares with the
// column of the given name in the current row.
void StepsHandoutTest::rangesOfEachScope() {
  QFETCH(QStringList, rows);
  QFETCH(int, scope);
  QFETCH(int, current);
  const SharedRecord record = Calculated(static_cast<int>(rows.size()), Rows(rows));
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), current);
  QTEST(static_cast<int>(range.first), "first");
  QTEST(static_cast<int>(range.last), "last");
}

// The scopes are picked so that some pages start after the record's first step (index 10, 23 or
// 30). Those catch a page whose first step holds only its changes and not a whole matrix.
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

// Rebuilds each step's matrix from the page's data by the rule its script follows, then compares
// it with the text and marks worked out directly from the record.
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
    // The title is escaped before the search because the page holds it as HTML text; a raw title
    // with a special character would not be found.
    const QString title = StepTitle(shown, record->StepCount()).toHtmlEscaped();
    QVERIFY2(page.contains(QStringLiteral("<h2>%1</h2>").arg(title).toUtf8()), qPrintable(title));
    // A step without equations, as when the input could not be read, has no matrix, so only its
    // heading is checked.
    if (n == 0) continue;
    // The page numbers steps from 1 over the whole record, while `index` starts at 0.
    QVERIFY(page.contains(QStringLiteral("<details data-step=\"%1\"").arg(index + 1).toUtf8()));
    // The data holds only the steps of the range, so the position in it is relative to the range's
    // first step: in a page of 10 to 19, step 14 is entry 4.
    const DrawnStep drawn = Draw(data, static_cast<int>(index - range.first));
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n + 1; ++c) {
        QCOMPARE(drawn.texts.at(static_cast<std::size_t>((r - 1) * (n + 1) + c - 1)),
                 CellText(shown, r, c, numbers));
      }
    }
    model.Show(&shown, numbers);
    const auto changed = model.ChangedCell();
    // The model gives the changed cell as a 0-based row and column, turned here into the page's
    // single cell number. For N = 3, row 1 and column 2 become 1 * 4 + 2 = 6.
    QCOMPARE(drawn.changed, changed ? changed->first * (n + 1) + changed->second : -1);
    QCOMPARE(drawn.failed, shown.failure != nullptr);
    const bool answer = shown.place.kind == solver::StepKind::kAnswer;
    // An answer step has no pivot equation, which the data writes as 0, and the equation it works
    // on is in `place.row` instead of `place.member`.
    QCOMPARE(drawn.pivot, answer ? 0 : shown.place.i);
    QCOMPARE(drawn.member, answer ? shown.place.row : shown.place.member);
  }
}

namespace {

// Reads back every matrix drawn in `html` (written by the page or by its
// script): each entry once, in its row and column of the step's matrix,
// with the view's text and mark, in blocks each with its column headers.
// Returns how many steps have a matrix.
int CheckDrawnMatrices(const QString& html, const SharedRecord& record, NumberFormat format) {
  // Without the option that lets a dot match line breaks, a matrix is found only if it stands on
  // one line. A line break inside the markup would lower the returned count, not give -1.
  static const QRegularExpression matrix(
      QStringLiteral("<details data-step=\"(\\d+)\"[^>]*><summary>行列</summary><div "
                     "class=\"matrix\">(.*?)</div>"));
  // The empty corner header is matched outside the captures, so the headers read from a block line
  // up one to one with the entries of its rows.
  static const QRegularExpression block(
      QStringLiteral("<table><thead><tr><th></th>(.*?)</tr></thead><tbody>(.*?)</tbody></table>"));
  static const QRegularExpression heading(QStringLiteral("<th[^>]*>([^<]*)</th>"));
  static const QRegularExpression row(
      QStringLiteral("<tr( class=\"(\\w+)\")?><th>式(\\d+)[^<]*</th>(.*?)</tr>"));
  static const QRegularExpression cell(
      QStringLiteral("<td data-cell=\"(\\d+)\"( class=\"([\\w ]+)\")?[^>]*>([^<]*)</td>"));
  int drawn = 0;
  for (const QRegularExpressionMatch& match : matrix.globalMatch(html)) {
    ++drawn;
    // Every mismatch below returns -1, a value no caller expects as a count, so the tests fail on
    // it without learning which cell was wrong.
    const ShownStep shown = StepOf(record, match.captured(1).toInt() - 1);
    const int n = shown.Count();
    // Counts how often each cell turns up over all blocks of this step. A column left out between
    // two blocks, or repeated in both, leaves a count other than 1.
    std::vector<int> seen(static_cast<std::size_t>(n * (n + 1)));
    for (const QRegularExpressionMatch& part : block.globalMatch(match.captured(2))) {
      QStringList headers;
      for (const QRegularExpressionMatch& name : heading.globalMatch(part.captured(1))) {
        headers << name.captured(1);
      }
      // The row number restarts with each block, because a block repeats all equations and splits
      // only the columns.
      int r = 0;
      for (const QRegularExpressionMatch& line : row.globalMatch(part.captured(2))) {
        ++r;
        if (line.captured(3).toInt() != r) return -1;
        const RowMark mark = RowMarkOf(shown, r - 1);
        const QString expected = mark == RowMark::kPivot    ? QStringLiteral("pivot")
                                 : mark == RowMark::kMember ? QStringLiteral("member")
                                                            : QString();
        if (line.captured(2) != expected) return -1;
        qsizetype h = 0;
        for (const QRegularExpressionMatch& entry : cell.globalMatch(line.captured(4))) {
          // The cell's number gives both its row and its column. For N = 20 a row has 21 cells, so
          // cell 41 is row 41 / 21 = 1 (0-based) and column 41 % 21 + 1 = 21, the constant term.
          const int index = entry.captured(1).toInt();
          const int c = index % (n + 1) + 1;
          // The bound on `h` has to be tested before the header is read below, since a row with
          // more entries than headers would index past the list.
          if (index / (n + 1) != r - 1 || h >= headers.size()) return -1;
          // Under its own column's header.
          if (headers[h++] != (c > n ? QStringLiteral("定数項") : QStringLiteral("x%1").arg(c))) {
            return -1;
          }
          if (entry.captured(4) != CellText(shown, r, c, format)) return -1;
          const QStringList classes = entry.captured(3).split(u' ', Qt::SkipEmptyParts);
          const QString shade = ShadeHtmlClass(ShadeOf(shown, nullptr, r - 1, c - 1));
          // The class list may hold more than the shade, so the shade is only looked for among the
          // names. A cell without a shade is not checked for a stray one.
          if (!shade.isEmpty() && !classes.contains(shade)) return -1;
          // Tested in both directions: the constant column must carry the class and no other
          // column may.
          if (classes.contains(QStringLiteral("constant")) != (c == n + 1)) return -1;
          ++seen.at(static_cast<std::size_t>(index));
        }
        // A row that ends early leaves headers without entries under them.
        if (h != headers.size()) return -1;
      }
      if (r != n) return -1;
    }
    if (std::count(seen.begin(), seen.end(), 1) != static_cast<long>(seen.size())) return -1;
  }
  return drawn;
}

// Headless Chromium with a profile of its own in `directory`; no sandbox
// as root, where it will not start with one.
QStringList BrowserArguments(const QTemporaryDir& directory) {
  // The separate profile keeps this run apart from a browser the user already has open; sharing a
  // profile could hand the page over to that running instance and leave this process without
  // output.
  QStringList arguments = {QStringLiteral("--headless"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--user-data-dir=") + directory.filePath("profile")};
#ifndef _WIN32
  if (geteuid() == 0) arguments.prepend(QStringLiteral("--no-sandbox"));
#endif
  return arguments;
}

}  // namespace

// `drawn` is the number of matrices expected in the document after the scripts have run, which is
// not the number of steps when the page is large.
void StepsHandoutTest::browserDrawsTheMatrices_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("address");
  QTest::addColumn<int>("drawn");
  // 33 steps: every matrix is in the page, open.
  QTest::newRow("every step open") << 3 << QString() << 33;
  // 8,380 steps: the script draws only the one the address names.
  QTest::newRow("opened at step 100") << 20 << QStringLiteral("#step-100") << 1;
}

// The page in headless Chromium: each matrix, whether the page holds it or
// its script drew it, has the step's entries and marks as the view has them.
void StepsHandoutTest::browserDrawsTheMatrices() {
  QFETCH(int, n);
  QFETCH(QString, address);
  QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (browser.isEmpty()) QSKIP("Chromium is not installed (scripts/install-deps.sh handout)");
  const SharedRecord record = Calculated(n, handout_test::Dominant(n));
  QTemporaryDir directory;
  QFile file(directory.filePath(QStringLiteral("steps.html")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QByteArray page =
      Page(record, RangeOf(*record, HandoutScope::kAll, 0), NumberFormat::kText);
  // A short write would leave a cut page that the browser still opens, so the size is checked
  // first.
  QCOMPARE(file.write(page), page.size());
  // Closing flushes the data to disk before the browser, another process, opens the file.
  file.close();
  QProcess chromium;
  // The fragment is added after the path has become a URL. Inside the path, the number sign would
  // be encoded as part of the file name and the page would open without its step. The dumped
  // document is the state after scripts have run.
  chromium.start(browser, BrowserArguments(directory)
                              << QStringLiteral("--dump-dom")
                              << QUrl::fromLocalFile(file.fileName()).toString() + address);
  QVERIFY(chromium.waitForFinished(60000));
  const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
  // A browser that cannot start here (no sandbox for this user, say) says
  // nothing of the page.
  if (chromium.exitCode() != 0 && dom.isEmpty()) {
    // Skips only when the exit code is bad and nothing was printed. Output that came with a bad
    // exit code is still checked.
    QSKIP(qPrintable(QStringLiteral("Chromium did not start: ") +
                     QString::fromLocal8Bit(chromium.readAllStandardError().left(300))));
  }
  QTEST(CheckDrawnMatrices(dom, record, NumberFormat::kText), "drawn");
}

// Without scripts: a page small enough holds every step's matrix with the
// view's marks, and a larger one says what to do.
void StepsHandoutTest::smallPagesShowWithoutScripts_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("scope");
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("matrices");
  QTest::newRow("every step of N = 3")
      << kThree << 3 << int(HandoutScope::kAll) << int(NumberFormat::kText) << 33;
  QTest::newRow("every step of N = 3, 4 digits")
      << kThree << 3 << int(HandoutScope::kAll) << int(NumberFormat::kFourDigits) << 33;
  // A stage of N = 10 has 9 other equations with 12 steps each, one del and 11 updates, which
  // makes 108 matrices.
  QTest::newRow("a stage of N = 10, closed but written")
      << QStringList() << 10 << int(HandoutScope::kStage) << int(NumberFormat::kSeventeenDigits)
      << 108;
  QTest::newRow("a step of N = 20, in blocks")
      << QStringList() << 20 << int(HandoutScope::kStep) << int(NumberFormat::kText) << 1;
  // 30 elimination steps and the failed first answer, each with its matrix.
  QTest::newRow("a failure") << kLaterZero << 3 << int(HandoutScope::kAll)
                             << int(NumberFormat::kText) << 31;
  QTest::newRow("every step of N = 20: drawn by the script")
      << QStringList() << 20 << int(HandoutScope::kAll) << int(NumberFormat::kText) << 0;
}

void StepsHandoutTest::smallPagesShowWithoutScripts() {
  QFETCH(QStringList, rows);
  QFETCH(int, n);
  QFETCH(int, scope);
  QFETCH(int, format);
  QFETCH(int, matrices);
  const SharedRecord record = System(n, rows);
  // The current step is fixed at index 3, which is an update in stage 1 for each size used here.
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), 3);
  const QString page = QString::fromUtf8(Page(record, range, static_cast<NumberFormat>(format)));
  QCOMPARE(CheckDrawnMatrices(page, record, static_cast<NumberFormat>(format)), matrices);
  // The notice for readers without scripts must appear exactly when the page holds no matrix, not
  // as an extra on pages that already show theirs.
  QCOMPARE(page.contains(QStringLiteral("<noscript>")), matrices == 0);
  // The buttons that need the script show only with it.
  QVERIFY(page.contains(QStringLiteral("<p class=\"tools\" hidden>")));
}

// Printed from headless Chromium: a step of N = 20 has every column and
// entry in the PDF, and a stage of N = 10 (108 steps, its matrices closed
// on screen) prints every matrix.
void StepsHandoutTest::browserPrintsEveryColumn_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("scope");
  QTest::newRow("a step of N = 20") << 20 << int(HandoutScope::kStep);
  QTest::newRow("a stage of N = 10") << 10 << int(HandoutScope::kStage);
}

void StepsHandoutTest::browserPrintsEveryColumn() {
  QFETCH(int, n);
  QFETCH(int, scope);
  const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (browser.isEmpty()) QSKIP("Chromium is not installed (scripts/install-deps.sh handout)");
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed (poppler-utils)");
  const SharedRecord record = Calculated(n, handout_test::Dominant(n));
  const StepRange range = RangeOf(*record, static_cast<HandoutScope>(scope), 3);
  QTemporaryDir directory;
  QFile file(directory.filePath(QStringLiteral("steps.html")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  const QByteArray page = Page(record, range, NumberFormat::kText);
  QCOMPARE(file.write(page), page.size());
  file.close();
  const QString pdf = directory.filePath(QStringLiteral("steps.pdf"));
  QProcess chromium;
  chromium.start(browser, BrowserArguments(directory)
                              << QStringLiteral("--no-pdf-header-footer")
                              << QStringLiteral("--print-to-pdf=") + pdf
                              << QUrl::fromLocalFile(file.fileName()).toString());
  QVERIFY(chromium.waitForFinished(120000));
  // The missing PDF is the sign of a browser that could not run here; the exit code is not
  // consulted.
  if (!QFile::exists(pdf)) {
    QSKIP(qPrintable(QStringLiteral("Chromium did not print: ") +
                     QString::fromLocal8Bit(chromium.readAllStandardError().left(300))));
  }
  QProcess reader;
  reader.start(pdftotext, {pdf, QStringLiteral("-")});
  QVERIFY(reader.waitForFinished(30000));
  // The PDF is read back as text, so what is checked is what ended up on the pages and not what
  // the HTML contained.
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  // Every step's matrix is printed: its constant column's header, once a
  // block.
  QVERIFY2(text.count(QStringLiteral("定数項")) >= range.Count(), qPrintable(text.left(2000)));
  // Every column and every entry of the step, nothing cut at the edge.
  const ShownStep shown = StepOf(record, range.first);
  for (int c = 1; c <= n; ++c) {
    // The word boundaries keep x1 from being satisfied by x10 to x19.
    QVERIFY2(QRegularExpression(QStringLiteral("\\bx%1\\b").arg(c)).match(text).hasMatch(),
             qPrintable(QString::number(c)));
  }
  // Entries are compared as whole words. A plain substring search would accept 1 inside 12, and
  // would miss that a number had been cut or broken over two lines.
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n + 1; ++c) {
      const QString entry = CellText(shown, r, c, NumberFormat::kText);
      QVERIFY2(words.contains(entry), qPrintable(entry));
    }
  }
}

// Every step of N = 20 (8,380) in the longest number format: a page of a
// few MB where it used to be 160 MB, with every step's section and data.
void StepsHandoutTest::everyStepOfTwentyIsAPageOfAFewMegabytes() {
  const SharedRecord record = Calculated(20, handout_test::Dominant(20));
  // 20 stages, 19 other equations in each and 22 steps for each of those make 8,360, and the 20
  // answers bring it to 8,380.
  QCOMPARE(record->StepCount(), 8380);
  const QByteArray page = Page(record, RangeOf(*record, HandoutScope::kAll, 0), NumberFormat::kHex);
  // The limit leaves about 950 bytes for a step, far less than 420 hex entries need. It holds only
  // while most steps store just the cells that changed, so storing whole matrices more often would
  // break it.
  QVERIFY2(page.size() < 8'000'000, qPrintable(FileSizeText(page.size())));
  QCOMPARE(page.count("<section id="), 8380);
  // Each step keeps its own element for the matrix even though at this size the matrices are left
  // to the script.
  QCOMPARE(page.count("<details data-step="), 8380);
  QVERIFY(page.contains("<h2>手順 8380 / 8380: 答え x20</h2>"));
  QCOMPARE(PageData(page).value("steps").toArray().size(), 8380);
  QVERIFY(page.endsWith("</script>\n</body>\n</html>\n"));
}

// The rounded formats of the number list, which the handouts share with the
// view: rounded once to the count, trailing zeros dropped, the exponent kept.
void StepsHandoutTest::roundedFormats_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("text");
  QTest::newRow("1/3, 4 digits") << 1.0 / 3 << int(NumberFormat::kFourDigits) << "0.3333";
  QTest::newRow("2/3, 5 digits") << 2.0 / 3 << int(NumberFormat::kFiveDigits) << "0.66667";
  QTest::newRow("-2/3, 6 digits") << -2.0 / 3 << int(NumberFormat::kSixDigits) << "-0.666667";
  QTest::newRow("a residue, 4 digits")
      << -0x1.1p-57 << int(NumberFormat::kFourDigits) << "-7.373E-18";
  QTest::newRow("0.5 stays short") << 0.5 << int(NumberFormat::kSixDigits) << "0.5";
  // Rounding to five digits carries through all the nines to 10.000, and dropping the zeros after
  // the point must leave 10, not 1.
  QTest::newRow("9.99996 carries") << 9.99996 << int(NumberFormat::kFiveDigits) << "10";
}

void StepsHandoutTest::roundedFormats() {
  QFETCH(double, value);
  QFETCH(int, format);
  QTEST(FormatNumber(value, static_cast<NumberFormat>(format)), "text");
}

// `pivot` says whether the step has a pivot equation to shade, `changed` whether one entry gets a
// frame. A del that succeeds frames nothing, while a failed one does.
void StepsHandoutTest::latexArrayOfAnyCount_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  QTest::addColumn<bool>("pivot");
  QTest::addColumn<bool>("changed");
  QTest::newRow("N = 2, 4 digits: one block")
      << 2 << QStringList() << 1 << int(NumberFormat::kFourDigits) << true << true;
  QTest::newRow("N = 10, del") << 10 << QStringList() << 0 << int(NumberFormat::kText) << true
                               << false;
  QTest::newRow("N = 20, an update")
      << 20 << QStringList() << 3 << int(NumberFormat::kText) << true << true;
  // The last index of N = 20. An answer has no pivot equation, so the pivot shades must be
  // missing.
  QTest::newRow("N = 20, an answer")
      << 20 << QStringList() << 8379 << int(NumberFormat::kText) << false << true;
  // A stage of N = 99 has 98 * 101 = 9,898 steps, so index 12345 lies in stage 2.
  QTest::newRow("N = 99, hex") << 99 << QStringList() << 12345 << int(NumberFormat::kHex) << true
                               << true;
  QTest::newRow("a failed del") << 2 << kIdentity << 0 << int(NumberFormat::kText) << true << true;
}

// However many blocks the matrix takes, every entry stands in it once, in
// its row and column, with the view's marks; braces and environments close.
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
  // Counts open braces over the whole text. The count may not drop below zero on the way, which
  // catches a closing brace placed before its opening one even if the totals agree.
  int depth = 0;
  for (const QString& line : latex.split(u'\n')) {
    // TeX ignores comment lines, so braces in them must not enter the count.
    if (line.startsWith(u'%')) continue;
    for (const QChar c : line) {
      depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
      QVERIFY(depth >= 0);
    }
  }
  QCOMPARE(depth, 0);
  QCOMPARE(latex.count(QStringLiteral("\\begin{array}")),
           latex.count(QStringLiteral("\\end{array}")));
  // Each entry by (row, column), from the blocks' headers and labels.
  std::vector<int> seen(static_cast<std::size_t>(n * (n + 1)));
  // A block runs over several lines, so here the dot has to match line breaks. The lazy match
  // stops each block at its own end instead of the last one in the text.
  const QRegularExpression block(
      QStringLiteral("\\\\begin\\{array\\}\\{([^\\n]*)\\}\\n(.*?)\\\\end\\{array\\}"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression variable(QStringLiteral("^x_\\{(\\d+)\\}$"));
  const QRegularExpression equation(QStringLiteral("^E_\\{(\\d+)\\}$"));
  int blocks = 0;
  for (auto match = block.globalMatch(latex); match.hasNext();) {
    const QStringList lines = match.next().captured(2).split(u'\n', Qt::SkipEmptyParts);
    ++blocks;
    std::vector<int> columns;
    qsizetype body = 0;
    bool labelled = false;
    // A header line starts with an empty corner cell, hence the leading separator. A matrix
    // without this line has no labels, and its rows and columns are taken by position.
    if (lines[0].startsWith(QStringLiteral(" & "))) {
      labelled = true;
      // Removes the row end, a space and two backslashes, then the empty corner. A header with
      // corner, x_{1} and b gives the names x_{1} and b, and with them the columns 0 and n.
      for (const QString& name : lines[0].chopped(3).split(QStringLiteral(" & ")).mid(1)) {
        const auto number = variable.match(name.trimmed());
        columns.push_back(name.trimmed() == u'b' ? n : number.captured(1).toInt() - 1);
        QVERIFY2(name.trimmed() == u'b' || number.hasMatch(), qPrintable(name));
      }
      QCOMPARE(lines[1], QStringLiteral("\\hline"));
      // The rows begin after the header and the rule below it.
      body = 2;
    } else {
      for (int c = 0; c <= n; ++c) columns.push_back(c);
    }
    for (qsizetype l = body; l < lines.size(); ++l) {
      QString line = lines[l];
      // The row end is optional because the last row of a block may go without it.
      if (line.endsWith(QStringLiteral(" \\\\"))) line.chop(3);
      QStringList cells = line.split(QStringLiteral(" & "));
      // The position gives the row when there are no labels; with labels the number in E_{3}
      // decides instead, giving row 2.
      int row = static_cast<int>(l - body);
      if (labelled) {
        // Taking the label off the list also leaves the cells lined up with `columns`.
        const auto label = equation.match(cells.takeFirst());
        QVERIFY(label.hasMatch());
        row = label.captured(1).toInt() - 1;
      }
      QCOMPARE(cells.size(), static_cast<qsizetype>(columns.size()));
      for (qsizetype c = 0; c < cells.size(); ++c) {
        const QString text =
            CellText(shown, row + 1, columns[c] + 1, static_cast<NumberFormat>(format));
        // Only the part before the exponent is compared, because LaTeX may set the exponent in
        // another form: -7.373E-18 is looked up as -7.373. The cell may hold more than the number,
        // such as the color box around it.
        const QString head = text.section(u'E', 0, 0);
        QVERIFY2(cells[c].contains(head), qPrintable(cells[c] + " / " + text));
        ++seen.at(static_cast<std::size_t>(row * (n + 1) + columns[c]));
      }
    }
  }
  QVERIFY(blocks >= 1);
  // As in the HTML check, each of the n * (n + 1) cells must have been met exactly once over all
  // blocks.
  QCOMPARE(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size()));
  // The pivot row, the pivot itself and del's divisor in the view's shades.
  const bool pair = shown.place.kind == solver::StepKind::kPair;
  // The pivot equation has n + 1 entries, one of which is the pivot with its own darker shade, so
  // n remain in the light one. For N = 2 that is two light boxes and one dark.
  QCOMPARE(latex.count(QStringLiteral("\\colorbox[RGB]{221,235,247}{$")), pivot ? n : 0);
  QCOMPARE(latex.count(QStringLiteral("\\colorbox[RGB]{169,204,238}{$")), pivot ? 1 : 0);
  // Only a del has a divisor to shade, and when it fails the failure's color takes the place of
  // this one.
  QCOMPARE(latex.count(QStringLiteral("\\colorbox[RGB]{245,192,151}{$")),
           pair && !shown.failure ? 1 : 0);
  QCOMPARE(latex.count(QStringLiteral("\\fcolorbox")), changed ? 1 : 0);
  QCOMPARE(latex.contains(QStringLiteral("{244,176,176}")), shown.failure != nullptr);
  // Each mark shown is named in the legend.
  if (pivot) QVERIFY(latex.contains(QStringLiteral("{pivot equation}")));
  if (pivot) QVERIFY(latex.contains(QStringLiteral("{pivot}")));
}

// Captions count steps from 1, so index 5 reads as step 6. For N = 99 only the start of the
// caption is compared.
void StepsHandoutTest::latexCompilesWithPdflatex_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("caption");
  QTest::newRow("N = 3") << 3 << kThree << 5 << int(NumberFormat::kText)
                         << "Step 6 of 33: stage 1, equation 3: del";
  QTest::newRow("N = 10") << 10 << QStringList() << 3 << int(NumberFormat::kText)
                          << "Step 4 of 1090: stage 1, equation 2: update of x3";
  QTest::newRow("N = 20") << 20 << QStringList() << 3 << int(NumberFormat::kText)
                          << "Step 4 of 8380: stage 1, equation 2: update of x3";
  QTest::newRow("N = 20, 4 digits") << 20 << QStringList() << 8379 << int(NumberFormat::kFourDigits)
                                    << "Step 8380 of 8380: answer x20";
  QTest::newRow("N = 99, 17 digits")
      << 99 << QStringList() << 12345 << int(NumberFormat::kSeventeenDigits) << "Step 12346 of";
  QTest::newRow("N = 99, hex") << 99 << QStringList() << 970000 << int(NumberFormat::kHex)
                               << "Step 970001 of";
  QTest::newRow("a failed del") << 2 << kIdentity << 0 << int(NumberFormat::kText)
                                << "Step 1 of 1: stage 1, equation 2: del (failed)";
}

// The copy goes into a document with only the color and graphicx packages,
// compiles, runs past no margin, and reads its caption.
void StepsHandoutTest::latexCompilesWithPdflatex() {
  QFETCH(int, n);
  QFETCH(QStringList, rows);
  QFETCH(int, step);
  QFETCH(int, format);
  QFETCH(QString, caption);
  const SharedRecord record = System(n, rows);
  // The result tells three cases apart: pdflatex could not be run, it ran without compiling, or it
  // compiled and the PDF's text may be there to read.
  const window_test::CompiledLatex tex = window_test::CompileLatex(
      MatrixLatex(StepOf(record, step), record->StepCount(), static_cast<NumberFormat>(format)));
  if (!tex.ran) QSKIP("pdflatex is not installed (texlive-latex-base)");
  QVERIFY2(tex.compiled, tex.log.right(3000).constData());
  // TeX reports a box wider than its line as overfull and still compiles, so a matrix running into
  // the margin shows only in the log.
  QVERIFY2(!tex.log.contains("Overfull"),
           tex.log.mid(tex.log.indexOf("Overfull"), 400).constData());
  if (tex.text.isEmpty()) QSKIP("pdftotext is not installed (poppler-utils)");
  QVERIFY2(tex.text.contains(caption), qPrintable(tex.text.left(400)));
}

void StepsHandoutTest::tsvReadsBackAsTheStoredDoubles_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("format");
  // Decimals that no double holds, a residue of rounding, extremes.
  const QStringList thirds = {"1;0.333333333333333;0.142857142857143;0.1", "0.7;0.2;0.125;1E-300",
                              "-0;1.7976931348623E308;0.3;3"};
  // Only formats expected to give back the stored double are listed. The rounded ones drop digits,
  // so they cannot pass this test.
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
  // Guards against a system that fails early: the wanted step would then not exist, and the test
  // would be about something else.
  QVERIFY(record->StepCount() > step);
  const ShownStep shown = StepOf(record, step);
  const int n = shown.Count();
  QStringList lines = MatrixTsv(shown, static_cast<NumberFormat>(format)).split(u'\n');
  // The text ends with a line break, so splitting leaves one empty string at the end. It is
  // checked and removed before the lines are counted.
  QCOMPARE(lines.takeLast(), QString());
  QCOMPARE(lines.size(), n + 1);
  QStringList header{QString()};
  for (int c = 1; c <= n; ++c) header << QStringLiteral("x%1").arg(c);
  QCOMPARE(lines[0].split(u'\t'), header << QStringLiteral("定数項"));
  for (int r = 1; r <= n; ++r) {
    const QStringList cells = lines[r].split(u'\t');
    // The equation's label, n coefficients and the constant term.
    QCOMPARE(cells.size(), n + 2);
    QCOMPARE(cells[0], QStringLiteral("式%1").arg(r));
    for (int c = 1; c <= n + 1; ++c) {
      const QByteArray text = cells[c].toLatin1();
      char* end = nullptr;
      // strtod reads both decimal and hexadecimal notation, so one path serves all three formats.
      // It must stop at the end of the cell; anything left over means the cell holds more than a
      // number.
      const double read = std::strtod(text.constData(), &end);
      QCOMPARE(*end, '\0');
      // The coefficients are stored by column first and then row, both from 1, with the constant
      // terms in an array of their own.
      const double stored = c > n ? shown.store.oya[r] : shown.store.keisuu[c][r];
      // The bytes are compared because == takes -0 and 0 as equal, and the sign of the -0 in the
      // input has to survive.
      QVERIFY2(std::memcmp(&read, &stored, sizeof read) == 0, text.constData());
    }
  }
}

// Pages are given as a range because the exact number depends on fonts and layout. The lower bound
// still shows that a long printout went on to further pages.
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
  // Counts the page objects in the raw file; the pattern leaves out the page tree nodes, whose
  // type is Pages. Latin-1 maps each byte to one character, so the binary parts do no harm.
  const int pages = static_cast<int>(
      QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
  QFETCH(int, fewestPages);
  QFETCH(int, mostPages);
  QVERIFY2(pages >= fewestPages && pages <= mostPages, qPrintable(QString::number(pages)));

  // The page count has been checked by now, so a machine without the reader loses only the checks
  // on the text.
  const std::optional<QString> read = window_test::PdfText(path);
  if (!read) QSKIP("pdftotext is not installed (poppler-utils): pages not read");
  const QString& text = *read;
  // Each title is searched for from the end of the one before, which makes this a test of order as
  // well as presence.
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

// The fields take 1-based numbers and the expected steps are 0-based: 1 and 33 typed in become 0
// and 32.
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
  // The same step on both sides has no differences, which brings up the other wording of the
  // summary.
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
  // Both fields are set before the button is pressed, since the comparison shown is read only
  // after that click.
  if (a > 0) {
    compare->findChild<QSpinBox*>(QStringLiteral("CompareStepA"))->setValue(a);
    compare->findChild<QSpinBox*>(QStringLiteral("CompareStepB"))->setValue(b);
    compare->findChild<QPushButton*>(QStringLiteral("CompareShow"))->click();
  }
  QTEST(static_cast<int>(compare->StepA()), "expectedA");
  QTEST(static_cast<int>(compare->StepB()), "expectedB");
  const ShownStep first = StepOf(record, compare->StepA());
  const ShownStep second = StepOf(record, compare->StepB());
  // The table models count rows and columns from 0, the matrices from 1, hence the shifts below.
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
      // Compares the bits and not the displayed text, so two values that look alike when shown can
      // still count as different, and so can 0 and -0.
      const bool differs = std::memcmp(&x, &y, sizeof x) != 0;
      differences += differs ? 1 : 0;
      // The shade is read through the description meant for assistive tools, which says the same
      // in words. It must be there when the values differ and missing when they agree.
      QCOMPARE(right.index(r - 1, c - 1)
                   .data(Qt::AccessibleDescriptionRole)
                   .toString()
                   .contains(QStringLiteral("手順 A と違う値")),
               differs);
    }
  }
  const QString summary = compare->findChild<QLabel*>(QStringLiteral("CompareSummary"))->text();
  // The number in the summary has to match the differences counted cell by cell above, not just be
  // above zero.
  QCOMPARE(summary, differences == 0
                        ? QStringLiteral("A と B の行列は同じです。")
                        : QStringLiteral("B で A と違う値: %1 個 (緑)").arg(differences));
}

// Every column of both matrices fits its widest number, which never wraps,
// and the constant terms are in view at the window's first size, on a
// small screen as on a wide one.
void StepsHandoutTest::compareColumnsFitTheirNumbers_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("current");
  // The sample's stage 1 leaves -7.37257477290143E-18 in equation 2.
  QTest::newRow("sample, stage 1") << QStringList{"0.7;1;-0.2", "0.6;-0.3;1"} << 2;
  QTest::newRow("three equations, stage 2") << kThree << 15;
}

void StepsHandoutTest::compareColumnsFitTheirNumbers() {
  QFETCH(QStringList, rows);
  QFETCH(int, current);
  const SharedRecord record = Calculated(static_cast<int>(rows.size()), Rows(rows));
  StepsView view;
  view.ShowRecord(record, current);
  view.findChild<QPushButton*>(QStringLiteral("CompareSteps"))->click();
  auto* compare = view.findChild<StepsCompare*>(QStringLiteral("StepsCompare"));
  // The widths and positions below mean something only after the window has been laid out on
  // screen, so the test waits for that first.
  QVERIFY(compare && QTest::qWaitForWindowExposed(compare));
  const int n = static_cast<int>(rows.size());
  for (const char* name : {"CompareMatrixA", "CompareMatrixB"}) {
    auto& table = *compare->findChild<QTableView*>(QLatin1String(name));
    QVERIFY(!table.wordWrap());
    // Measures in bold, the wider face, so a marked number that is drawn bold fits its column too.
    // The 4 pixels are the least room asked for around the text.
    QFont bold = table.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Runs to n inclusive, because the constant terms form column n after the n variables.
    for (int c = 0; c <= n; ++c) {
      for (int r = 0; r < n; ++r) {
        const QString text = table.model()->index(r, c).data().toString();
        QVERIFY2(table.columnWidth(c) >= metrics.horizontalAdvance(text) + 4,
                 qPrintable(
                     QStringLiteral("%1: %2 in %3 px").arg(name, text).arg(table.columnWidth(c))));
      }
    }
    // The constant column whole in view.
    QVERIFY2(
        table.columnViewportPosition(n) >= 0 &&
            table.columnViewportPosition(n) + table.columnWidth(n) <= table.viewport()->width(),
        qPrintable(QStringLiteral("%1: %2 + %3 > %4")
                       .arg(name)
                       .arg(table.columnViewportPosition(n))
                       .arg(table.columnWidth(n))
                       .arg(table.viewport()->width())));
  }
}

// `chosen` is what the user picks and `scope` what the view then uses; the two differ only where
// the whole record is not offered.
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
  // The choice is made before the record is shown, so the view must fall back to the stage on its
  // own when a large record arrives. The list's positions have to match the values of the enum.
  scope.setCurrentIndex(chosen);
  view.ShowRecord(record, 5);
  QTEST(static_cast<int>(view.Scope()), "scope");
  // A combo box uses a QStandardItemModel unless it is given another, which this cast relies on.
  // The entry stays in the list and is only disabled.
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
  // Counts the word that opens each step's title, with its space. From index 5 of N = 3 a single
  // step gives 1 and the stage 0 to 9 gives 10, so the same words elsewhere on the pages would
  // upset the count.
  QCOMPARE(static_cast<std::int64_t>(text.count(QStringLiteral("手順 "))), range.Count());
#endif
}

QTEST_MAIN(StepsHandoutTest)
#include "steps_handout_test.moc"
