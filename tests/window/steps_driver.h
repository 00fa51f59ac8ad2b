#pragma once

// Drives the steps view as a user does: a system typed into the form's
// grids, 計算, and the view opened with Ctrl+T and made the active window.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class StepsView;
class TForm1;

namespace window_test {

// Rows as "constant;coefficient 1;coefficient 2;...".
inline const QStringList kSampleRows = {"0.7;1;-0.2", "0.6;-0.3;1"};
inline const QStringList kIdentityRows = {"1;1;0", "1;0;1"};
inline const QStringList kThreeRows = {"1;4;1;2", "2;1;5;1", "3;2;1;6"};

// Keeps what the view remembers between runs apart from the user's own
// settings, and forgets it, so that every test starts from the defaults.
void ForgetStepsSettings();

// A new form, shown and active, with the view's kept settings forgotten.
std::unique_ptr<TForm1> StartForm();

// Types the rows with their count and presses 計算; the error box of a
// failure is answered. The form is active again afterwards.
void CalculateRows(TForm1& form, const QStringList& rows);
// Opens the view with Ctrl+T and makes it the active window.
StepsView* OpenActiveSteps(TForm1& form);
// Calculates the rows, opens the view and waits for its exact values.
StepsView* OpenWithExact(TForm1& form, const QStringList& rows);
// Waits until the view's exact results are in; false after 20 s without.
bool WaitForExact(StepsView& view);
// The HTML page the view writes of its steps (as 範囲 chooses), read back;
// nothing when it could not be written.
std::optional<QString> SavedPage(StepsView& view);

// A LaTeX copy compiled with pdfLaTeX in a document with only the packages
// it asks for (LatexDocument).
struct CompiledLatex {
  // pdflatex is installed and ran.
  bool ran = false;
  bool compiled = false;
  // Its log, and the PDF's text where pdftotext is installed.
  QByteArray log;
  QString text;
};
CompiledLatex CompileLatex(const QString& copy);

}  // namespace window_test
