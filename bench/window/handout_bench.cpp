// The steps handouts of the benchmark system, written into a folder for a
// browser and a TeX installation to open (scripts/check-handout.sh): for
// each N, the HTML page (and with --pdf the printout as a PDF) of every step
// (up to N = 20) or of stage 1, and the LaTeX copy of one update, with how
// long each took and its size. Not a test.
//
//   handout_bench [--pdf] FOLDER [N ...]     (default: 20 99)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_system.h"
#include "log/LogPane.h"
#include "solver/controls.h"
#include "solver/steps.h"
#include "steps/StepsHtml.h"
#include "steps/StepsLatex.h"
#include "steps/StepsPrint.h"

namespace {

// Solves the benchmark system once for each N without a window and writes the results to files.
// BenchInput supplies the count and the cell texts, and the calculation leaves its checkpoints in
// a CalculationRecord. The HTML, PDF and LaTeX steps then all read that one record, so the
// calculation has to run before any of them. Failures come back as a bool from Write, which main
// turns into the exit code.
class BenchInput final : public solver::Controls {
 public:
  explicit BenchInput(int n) : n_(n) {}
  std::string CountText() override { return runtime::IntToStr(n_); }
  // Cells past the system's size read as empty text: with N = 20, row 20 has a constant and row 21
  // has none.
  std::string ConstantCell(int row) override {
    return row <= n_ ? bench_system::Constant(row) : std::string();
  }
  std::string CoefficientCell(int column, int row) override {
    return row <= n_ && column <= n_ ? bench_system::Coefficient(n_, column, row) : std::string();
  }
  // The line is dropped but reported as taken, so the calculation goes on as if the log had room.
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  int n_;
};

double Seconds(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

bool Write(const QString& folder, int n, bool pdf) {
  // Declared before the record built on it, so that it is destroyed after this function's own hold
  // on the record.
  LogPane log;
  auto record = std::make_shared<CalculationRecord>(log);
  solver::EquationStore store;
  BenchInput input(n);
  solver::Calculate(store, input, record->Checkpoints());
  const bool all = n <= kHtmlLargestCount;
  const StepRange range = RangeOf(*record, all ? HandoutScope::kAll : HandoutScope::kStage, 0);
  const QString name = QStringLiteral("steps-%1.html").arg(n);
  QFile file(QDir(folder).filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QElapsedTimer clock;
  clock.start();
  // The flush belongs to the write: bytes still in the buffer could fail to reach the disk after
  // the writer has returned true.
  bool written = WriteStepsHtml(record, range, NumberFormat::kText, file,
                                [](std::int64_t, std::int64_t) { return true; }) &&
                 file.flush();
  file.close();
  // Closing can fail as well, so the error state is read once more afterwards.
  written = written && file.error() == QFileDevice::NoError;
  std::printf("N=%-3d %s: %s, %lld steps (%s), written in %.2f s, %s\n", n, qPrintable(name),
              written ? "written" : "NOT written", static_cast<long long>(range.Count()),
              all ? "all" : "stage 1", Seconds(clock), qPrintable(FileSizeText(file.size())));

  bool printed = true;
  if (pdf) {
    const QString pdf_name = QStringLiteral("steps-%1.pdf").arg(n);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath(pdf_name));
    if (n > 6) printer.setPageOrientation(QPageLayout::Landscape);
    // Restarted after the printer is set up, so the time covers the printing alone.
    clock.restart();
    printed = PrintSteps(record, range, NumberFormat::kText, printer,
                         [](std::int64_t, std::int64_t) { return true; });
    std::printf("N=%-3d %s: %s in %.2f s, %s\n", n, qPrintable(pdf_name),
                printed ? "printed" : "NOT printed", Seconds(clock),
                qPrintable(FileSizeText(QFileInfo(printer.outputFileName()).size())));
  }

  ShownStep shown;
  ComputeStep(*record, 3, shown);
  QFile tex(QDir(folder).filePath(QStringLiteral("step-%1.tex").arg(n)));
  if (!tex.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray latex =
      LatexDocument(MatrixLatex(shown, record->StepCount(), NumberFormat::kText)).toUtf8();
  // The size compared is that of the UTF-8 bytes, not of the characters; a short write counts as a
  // failure.
  if (tex.write(latex) != latex.size() || !tex.flush()) return false;
  std::fflush(stdout);
  return written && printed;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Has to come before QApplication is constructed, which picks the platform then; a value already
  // set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments().mid(1);
  // Taken out before the folder is read, so the option may stand anywhere among the arguments.
  const bool pdf = arguments.removeAll(QStringLiteral("--pdf")) > 0;
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: handout_bench [--pdf] FOLDER [N ...]\n");
    return 2;
  }
  const QString folder = arguments.takeFirst();
  std::vector<int> counts = {20, 99};
  if (!arguments.isEmpty()) counts.clear();
  for (const QString& count : arguments) counts.push_back(count.toInt());
  bool ok = true;
  // Write stands left of && so that it runs even after a failure: if 20 fails, 99 is still written
  // and the exit code is 1.
  for (const int n : counts) ok = Write(folder, n, pdf) && ok;
  return ok ? 0 : 1;
}
