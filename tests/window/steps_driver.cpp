/*
 * Takes a system from text rows to an open steps view, and reads back what the view writes.
 * StartForm gives the form; OpenWithExact chains CalculateRows, OpenActiveSteps and WaitForExact
 * on it. Failures to open, wait or save come back as null, false or an empty optional, not as an
 * assertion, so a test checks the result before using it. SavedPage and CompileLatex work in
 * temporary folders that are gone once they return.
 */
#include "steps_driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Unit1.h"
#include "form_driver.h"
#include "grids/GridCells.h"
#include "message_boxes.h"
#include "steps/ExactPanel.h"
#include "steps/StepsLatex.h"
#include "steps/StepsView.h"

namespace window_test {

void ForgetStepsSettings() {
  // Settings of the tests' own, in a file on every platform: without an
  // organisation's name Windows' registry keeps nothing, and the user's own
  // settings are never touched.
  static QTemporaryDir folder;
  // The order matters: a QSettings made without arguments takes its organisation, format and path
  // from these defaults, so they are set before the first one is made. The folder is static
  // because later settings objects still write there.
  QCoreApplication::setOrganizationName(QStringLiteral("tavoreth-tests"));
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
  QSettings().remove(QStringLiteral("StepsView"));
}

std::unique_ptr<TForm1> StartForm() {
  ForgetStepsSettings();
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::setActiveWindow(form.get());
  // On a timeout the form is destroyed here and the caller gets null.
  return QTest::qWaitForWindowActive(form.get()) ? std::move(form) : nullptr;
}

void CalculateRows(TForm1& form, const QStringList& rows) {
  // Has to live across the click below, or an error box would wait for a user.
  MessageBoxes boxes;
  auto& constants = *Find<QTableWidget>(form, "StringGrid1");
  auto& coefficients = *Find<QTableWidget>(form, "StringGrid2");
  Find<QLineEdit>(form, "Edit1")->setText(QString::number(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cells = rows[r].split(u';');
    // Row 0 and, for the coefficients, column 0 are skipped. "0.7;1;-0.2" as the first row puts
    // 0.7 at column 0, row 1 of the constants, and 1 and -0.2 at columns 1 and 2, row 1 of the
    // coefficients.
    grid::SetText(constants, 0, r + 1, cells[0]);
    for (int c = 1; c < cells.size(); ++c) grid::SetText(coefficients, c, r + 1, cells[c]);
  }
  Find<QPushButton>(form, "Button1")->click();
  boxes.Take();
  QApplication::setActiveWindow(&form);
  (void)QTest::qWaitForWindowActive(&form);
}

StepsView* OpenActiveSteps(TForm1& form) {
  // As a user comes back to the form first: the view is no window of the
  // form's, so closing it need not make the form active again.
  QApplication::setActiveWindow(&form);
  QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
  auto* view = form.findChild<StepsView*>(QStringLiteral("StepsView"));
  if (!view) return nullptr;
  QApplication::setActiveWindow(view);
  return QTest::qWaitForWindowActive(view) ? view : nullptr;
}

StepsView* OpenWithExact(TForm1& form, const QStringList& rows) {
  CalculateRows(form, rows);
  StepsView* view = OpenActiveSteps(form);
  return view && WaitForExact(*view) ? view : nullptr;
}

bool WaitForExact(StepsView& view) {
  // Null results mean not ready yet; qWaitFor keeps events running between looks.
  return QTest::qWaitFor([&view] { return view.Exact().Results() != nullptr; }, 20000);
}

std::optional<QString> SavedPage(StepsView& view) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("steps.html"));
  if (!view.ExportHtml(path)) return std::nullopt;
  QFile page(path);
  if (!page.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(page.readAll());
}

CompiledLatex CompileLatex(const QString& copy) {
  CompiledLatex result;
  const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) return result;
  QTemporaryDir directory;
  QFile file(directory.filePath(QStringLiteral("step.tex")));
  const QByteArray document = LatexDocument(copy).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
      !file.flush()) {
    return result;
  }
  // Closed first, so that pdflatex opens a finished file that nothing else holds.
  file.close();
  QProcess tex;
  tex.setWorkingDirectory(directory.path());
  // Nobody can answer a TeX prompt here, so an error has to end the run.
  tex.start(pdflatex, {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                       QStringLiteral("-no-shell-escape"), QStringLiteral("step.tex")});
  result.ran = tex.waitForFinished(60000);
  result.compiled = result.ran && tex.exitCode() == 0 &&
                    QFile::exists(directory.filePath(QStringLiteral("step.pdf")));
  // Read after a failed compile too, since that is when a test needs it.
  QFile log(directory.filePath(QStringLiteral("step.log")));
  if (log.open(QIODevice::ReadOnly)) result.log = log.readAll();
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (result.compiled && !pdftotext.isEmpty()) {
    QProcess reader;
    reader.start(pdftotext, {directory.filePath(QStringLiteral("step.pdf")), QStringLiteral("-")});
    if (reader.waitForFinished(30000)) {
      // Runs of white space become single spaces, so line breaks in the PDF do not matter to a
      // comparison.
      result.text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    }
  }
  return result;
}

}  // namespace window_test
