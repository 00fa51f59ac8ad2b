#include "steps/StepsHtml.h"

#include <QIODevice>
#include <QString>

#include "solver/step_numbering.h"
#include "steps/ExactTexts.h"
#include "steps/ShownStep.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"

namespace {

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>計算の手順</title>
<style>
body { font-family: sans-serif; margin: 1em 2em; }
section { margin: 1.5em 0; page-break-inside: avoid; }
h2 { font-size: 1.05em; margin: 0.2em 0; }
p { margin: 0.2em 0; }
.failure { color: #900; white-space: pre-wrap; }
table { border-collapse: collapse; font-family: monospace; }
th, td { border: 1px solid #bbb; padding: 0.1em 0.4em; }
td { text-align: right; }
tr.pivot td, tr.pivot th { background: #ddebf7; }
tr.member td, tr.member th { background: #fce9d9; }
td.changed { background: #ffd966; font-weight: bold; }
td.failed { background: #f4b0b0; font-weight: bold; }
td.residue { background: #d9c6f2; }
.exact { color: #224; }
</style>
</head>
<body>
<h1>計算の手順</h1>
)";

struct Cancelled {};

class PageWriter final : public solver::StepSink {
 public:
  PageWriter(const CalculationRecord& record, ShownStep& shown, NumberFormat format,
             const exact::ExactResults* exact, QIODevice& out, std::int64_t total,
             const std::function<bool(std::int64_t, std::int64_t)>& progress)
      : record_(record),
        shown_(shown),
        format_(format),
        exact_(exact),
        out_(out),
        total_(total),
        progress_(progress) {}

  void PairBegins(const solver::PairStep& step) override {
    shown_.pair = step;
    shown_.divisor = shown_.store.keisuu[step.i][step.member];
    Write({.kind = solver::StepKind::kPair, .i = step.i, .member = step.member});
  }
  void CoefficientUpdated(const solver::UpdateStep& step) override {
    shown_.update = step;
    Write({.kind = solver::StepKind::kUpdate, .i = step.i, .member = step.member, .k = step.k});
  }
  void ConstantUpdated(const solver::ConstantStep& step) override {
    shown_.constant = step;
    Write({.kind = solver::StepKind::kConstant, .i = step.i, .member = step.member});
  }
  void AnswerDivided(const solver::AnswerStep& step) override {
    shown_.answer = step;
    Write({.kind = solver::StepKind::kAnswer, .row = step.row});
  }

  void Write(const solver::StepPlace& place) {
    shown_.place = place;
    WriteSection();
    ++shown_.index;
    if (shown_.index % 64 == 0 && !progress_(shown_.index, total_)) throw Cancelled{};
  }

  void WriteSection() {
    model_.Show(&shown_, format_);
    QString html = QStringLiteral("<section>\n<h2>%1</h2>\n<p>%2</p>\n")
                       .arg(StepTitle(shown_, total_).toHtmlEscaped(),
                            OperationText(shown_, format_).toHtmlEscaped());
    const QString change = ChangeText(shown_, format_);
    if (!change.isEmpty()) html += QStringLiteral("<p>%1</p>\n").arg(change.toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>\n").arg(LinesText(shown_).toHtmlEscaped());
    const QString failure = FailureText(shown_, format_);
    if (!failure.isEmpty()) {
      html += QStringLiteral("<p class=\"failure\">%1</p>\n").arg(failure.toHtmlEscaped());
    }
    if (exact_) html += ExactParagraphs();
    html += MatrixTable();
    html += QStringLiteral("</section>\n");
    Put(html.toUtf8());
  }

  void Put(const QByteArray& bytes) {
    if (out_.write(bytes) != bytes.size()) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  QString ExactParagraphs() const {
    QString html = QStringLiteral("<p class=\"exact\">%1</p>\n")
                       .arg(ExactChangeText(shown_, *exact_, false).toHtmlEscaped());
    if (shown_.failure || shown_.place.kind == solver::StepKind::kAnswer) {
      html += QStringLiteral("<p class=\"exact\">%1</p>\n")
                  .arg(ExactVerdictText(shown_, record_, *exact_)
                           .toHtmlEscaped()
                           .replace(u'\n', QStringLiteral("<br>")));
    }
    const std::vector<AnswerRow> rows = AnswerRows(shown_, *exact_);
    if (rows.empty() || shown_.place.row != shown_.Count()) return html;
    html += QStringLiteral(
        "<table>\n<tr><th>変数</th><th>64 ビットの答え</th><th>正確な解</th><th>相対誤差</th>"
        "<th>差 (ulp)</th></tr>\n");
    for (const AnswerRow& row : rows) {
      html += QStringLiteral("<tr><th>%1</th><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                  .arg(row.variable, row.held, row.exact, row.relative_error, row.ulps);
    }
    return html + QStringLiteral("</table>\n");
  }

  QString MatrixTable() const {
    const int n = shown_.Count();
    if (n == 0) return {};
    QString html = QStringLiteral("<table>\n<tr><th></th>");
    for (int c = 0; c <= n; ++c) {
      html += QStringLiteral("<th>%1</th>")
                  .arg(model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    html += QStringLiteral("</tr>\n");
    const auto changed = model_.ChangedCell();
    const solver::StepPlace& place = shown_.place;
    for (int r = 0; r < n; ++r) {
      const int equation = r + 1;
      const bool pivot =
          place.i != 0 && equation == place.i && place.kind != solver::StepKind::kAnswer;
      const bool member = place.kind == solver::StepKind::kAnswer ? equation == place.row
                                                                  : equation == place.member;
      html += pivot    ? QStringLiteral("<tr class=\"pivot\">")
              : member ? QStringLiteral("<tr class=\"member\">")
                       : QStringLiteral("<tr>");
      html += QStringLiteral("<th>%1</th>")
                  .arg(model_.headerData(r, Qt::Vertical, Qt::DisplayRole).toString());
      for (int c = 0; c <= n; ++c) {
        if (changed == std::pair{r, c}) {
          html += shown_.failure ? QStringLiteral("<td class=\"failed\">")
                                 : QStringLiteral("<td class=\"changed\">");
        } else if (exact_ && IsResidueCell(shown_, *exact_, equation, c + 1)) {
          html += QStringLiteral("<td class=\"residue\" title=\"正確には 0\">");
        } else {
          html += QStringLiteral("<td>");
        }
        html += CellText(shown_, equation, c + 1, format_).toHtmlEscaped();
        html += QStringLiteral("</td>");
      }
      html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
  }

  const CalculationRecord& record_;
  ShownStep& shown_;
  NumberFormat format_;
  const exact::ExactResults* exact_;
  QIODevice& out_;
  std::int64_t total_;
  const std::function<bool(std::int64_t, std::int64_t)>& progress_;
  StepMatrixModel model_;
  bool failed_ = false;
};

}  // namespace

bool WriteStepsHtml(const CalculationRecord& record, NumberFormat format, QIODevice& out,
                    const std::function<bool(std::int64_t, std::int64_t)>& progress,
                    const exact::ExactResults* exact) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  const std::int64_t total = record.StepCount();
  auto shown = std::make_unique<ShownStep>();
  PageWriter writer(record, *shown, format, exact, out, total, progress);
  writer.Put(QByteArray(kHead.data(), static_cast<qsizetype>(kHead.size())));
  try {
    for (int stage = 1; stage <= checkpoints.StagesBegun(); ++stage) {
      checkpoints.Restore(stage, shown->store);
      solver::ReplayStage(shown->store, stage, writer);
    }
  } catch (const Cancelled&) {
    return false;
  } catch (const runtime::Failure&) {
    // The failed step, as the view shows it, ends the page.
    ComputeStep(record, total - 1, *shown);
    writer.WriteSection();
  }
  if (checkpoints.Failure() && checkpoints.Failure()->place.kind == solver::StepKind::kReading) {
    ComputeStep(record, 0, *shown);
    writer.WriteSection();
  }
  writer.Put(QByteArrayLiteral("</body>\n</html>\n"));
  progress(total, total);
  return !writer.failed();
}
