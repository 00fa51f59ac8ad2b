#include "steps/StepsHtml.h"

#include <QIODevice>
#include <QLocale>
#include <QString>
#include <cstring>
#include <vector>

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
/* Sections off screen are laid out only when scrolled to. */
section { content-visibility: auto; contain-intrinsic-size: auto 9em; }
h2 { font-size: 1.05em; margin: 0.2em 0; }
p { margin: 0.2em 0; }
.failure { color: #900; white-space: pre-wrap; }
table { border-collapse: collapse; font-family: monospace; margin: 0.3em 0; }
th, td { border: 1px solid #bbb; padding: 0.1em 0.4em; }
td { text-align: right; }
tr.pivot td, tr.pivot th, .legend .pivot { background: #ddebf7; }
tr.member td, tr.member th, .legend .member { background: #fce9d9; }
/* A cell's own mark before its row's shade. */
tr td.changed, .legend .changed { background: #ffd966; font-weight: bold; }
tr td.failed, .legend .failed { background: #f4b0b0; font-weight: bold; }
tr td.residue, .legend .residue { background: #d9c6f2; }
td.constant, th.constant { border-left: 3px double #555; }
.legend span { padding: 0 0.4em; border: 1px solid #bbb; }
.exact { color: #224; }
summary { cursor: pointer; color: #225; }
@media print { .tools { display: none; } }
</style>
</head>
<body>
<h1>計算の手順</h1>
)";

// Draws a step's matrix from the page's data when its 行列 opens. Each
// step's data: [pivot equation, member equation, changed cell, failed,
// whole, cells], cells as [index, text, residue, ...]; a step marked whole
// lists every cell, the others only what changed since the step before.
constexpr std::string_view kScript = R"js(<script>
(function () {
  const data = JSON.parse(document.getElementById('steps-data').textContent);
  const n = data.n, columns = n + 1, steps = data.steps;
  function cellsAt(k) {
    let j = k;
    while (steps[j][4] !== 1) --j;
    const text = new Array(n * columns), residue = new Uint8Array(n * columns);
    for (; j <= k; ++j) {
      const cells = steps[j][5];
      for (let q = 0; q < cells.length; q += 3) {
        text[cells[q]] = cells[q + 1];
        residue[cells[q]] = cells[q + 2];
      }
    }
    return [text, residue];
  }
  function draw(details) {
    if (details.dataset.drawn) return;
    details.dataset.drawn = '1';
    const k = Number(details.dataset.step) - 1 - data.first;
    const [text, residue] = cellsAt(k);
    const [pivot, member, changed, failed] = steps[k];
    let html = '<table><tr><th></th>';
    for (let c = 1; c <= n; ++c) html += '<th>x' + c + '</th>';
    html += '<th class="constant">定数項</th></tr>';
    for (let r = 0; r < n; ++r) {
      const e = r + 1;
      const mark = e === pivot ? 'pivot' : e === member ? 'member' : '';
      html += (mark ? '<tr class="' + mark + '">' : '<tr>') + '<th>式' + e +
              (mark === 'pivot' ? ' ピボット' : mark === 'member' ? ' 対象' : '') + '</th>';
      for (let c = 0; c < columns; ++c) {
        const i = r * columns + c;
        const classes = [];
        if (i === changed) classes.push(failed ? 'failed' : 'changed');
        else if (residue[i]) classes.push('residue');
        if (c === n) classes.push('constant');
        html += '<td' + (classes.length ? ' class="' + classes.join(' ') + '"' : '') +
                (residue[i] ? ' title="正確には 0 (丸めの残り)"' : '') + '>' + text[i] + '</td>';
      }
      html += '</tr>';
    }
    details.insertAdjacentHTML('beforeend', html + '</table>');
  }
  document.addEventListener('toggle', function (event) {
    if (event.target.open && event.target.dataset.step !== undefined) draw(event.target);
  }, true);
  document.querySelectorAll('details[open]').forEach(draw);
  // page.html#step-12 opens at step 12 with its matrix.
  const target = /^#step-(\d+)$/.exec(location.hash);
  const details = target && document.querySelector('details[data-step="' + target[1] + '"]');
  if (details) {
    details.open = true;
    draw(details);
    details.parentElement.scrollIntoView();
  }
  document.getElementById('open-all').addEventListener('click', function () {
    document.querySelectorAll('details').forEach(function (d) { d.open = true; });
  });
  document.getElementById('close-all').addEventListener('click', function () {
    document.querySelectorAll('details').forEach(function (d) { d.open = false; });
  });
})();
</script>
)js";

// Steps up to this many are shown with their matrices open.
constexpr std::int64_t kOpenedSteps = 64;

QByteArray JsonString(const QString& text) {
  QByteArray json = "\"";
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') json += '\\';
    json += QString(c).toUtf8();
  }
  return json + '"';
}

class PageWriter {
 public:
  PageWriter(const CalculationRecord& record, StepRange range, NumberFormat format,
             const exact::ExactResults* exact, QIODevice& out)
      : record_(record), range_(range), format_(format), exact_(exact), out_(out) {}

  void Begin() {
    Put(QByteArray(kHead.data(), static_cast<qsizetype>(kHead.size())));
    const std::int64_t total = record_.StepCount();
    QString summary = QStringLiteral("%1 元の連立方程式、").arg(record_.Checkpoints().Count());
    summary += range_.Count() == total ? QStringLiteral("すべての手順 (%1)").arg(total)
                                       : QStringLiteral("手順 %1–%2 / %3")
                                             .arg(range_.first + 1)
                                             .arg(range_.last + 1)
                                             .arg(total);
    Put(QStringLiteral("<p>%1</p>\n").arg(summary).toUtf8());
    Put(QByteArrayLiteral(
        "<p class=\"legend\">行列の印: <span class=\"pivot\">ピボットの式</span> "
        "<span class=\"member\">対象の式</span> <span class=\"changed\">変わった値</span> "
        "<span class=\"failed\">失敗した値、または 0 の割る数</span>"));
    if (exact_) Put(QByteArrayLiteral(" <span class=\"residue\">正確には 0 (丸めの残り)</span>"));
    Put(QByteArrayLiteral(
        "。二重線の右が定数項です。</p>\n"
        "<p class=\"tools\"><button id=\"open-all\">すべての行列を開く</button> "
        "<button id=\"close-all\">すべて閉じる</button> "
        "ブラウザーで印刷すると、開いた行列が印刷されます。</p>\n"
        "<noscript><p>行列を表示するにはスクリプトを有効にしてください。</p></noscript>\n"));
  }

  void Step(const ShownStep& shown) {
    WriteSection(shown);
    AddData(shown);
  }

  void End() {
    Put(QByteArrayLiteral("<script type=\"application/json\" id=\"steps-data\">"));
    Put(QStringLiteral("{\"n\":%1,\"first\":%2,\"steps\":[")
            .arg(count_)
            .arg(range_.first)
            .toUtf8());
    Put(data_);
    Put(QByteArrayLiteral("]}</script>\n"));
    Put(QByteArray(kScript.data(), static_cast<qsizetype>(kScript.size())));
    Put(QByteArrayLiteral("</body>\n</html>\n"));
  }

  bool failed() const { return failed_; }

 private:
  void Put(const QByteArray& bytes) {
    if (out_.write(bytes) != bytes.size()) failed_ = true;
  }

  void WriteSection(const ShownStep& shown) {
    QString html = QStringLiteral("<section id=\"step-%1\">\n<h2>%2</h2>\n<p>%3</p>\n")
                       .arg(shown.index + 1)
                       .arg(StepTitle(shown, record_.StepCount()).toHtmlEscaped(),
                            OperationText(shown, format_).toHtmlEscaped());
    const QString change = ChangeText(shown, format_);
    if (!change.isEmpty()) html += QStringLiteral("<p>%1</p>\n").arg(change.toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>\n").arg(LinesText(shown).toHtmlEscaped());
    const QString failure = FailureText(shown, format_);
    if (!failure.isEmpty()) {
      html += QStringLiteral("<p class=\"failure\">%1</p>\n").arg(failure.toHtmlEscaped());
    }
    if (exact_) html += ExactParagraphs(shown);
    if (shown.Count() > 0) {
      html += QStringLiteral("<details data-step=\"%1\"%2><summary>行列</summary></details>\n")
                  .arg(shown.index + 1)
                  .arg(range_.Count() <= kOpenedSteps ? QStringLiteral(" open") : QString());
    }
    html += QStringLiteral("</section>\n");
    Put(html.toUtf8());
  }

  QString ExactParagraphs(const ShownStep& shown) const {
    QString html = QStringLiteral("<p class=\"exact\">%1</p>\n")
                       .arg(ExactChangeText(shown, *exact_, false).toHtmlEscaped());
    if (shown.failure || shown.place.kind == solver::StepKind::kAnswer) {
      html += QStringLiteral("<p class=\"exact\">%1</p>\n")
                  .arg(ExactVerdictText(shown, record_, *exact_)
                           .toHtmlEscaped()
                           .replace(u'\n', QStringLiteral("<br>")));
    }
    const std::vector<AnswerRow> rows = AnswerRows(shown, *exact_);
    if (rows.empty() || shown.place.row != shown.Count()) return html;
    html += QStringLiteral(
        "<table>\n<tr><th>変数</th><th>64 ビットの答え</th><th>正確な解</th><th>相対誤差</th>"
        "<th>差 (ulp)</th><th>正しい桁</th></tr>\n");
    for (const AnswerRow& row : rows) {
      html += QStringLiteral(
                  "<tr><th>%1</th><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                  .arg(row.variable, row.held, row.exact, row.relative_error, row.ulps,
                       row.digits);
    }
    return html + QStringLiteral("</table>\n");
  }

  // The step's marks, and the cells that differ from the step before (all
  // of them at a stage's first step and at the failed one).
  void AddData(const ShownStep& shown) {
    const int n = shown.Count();
    const solver::StepPlace& place = shown.place;
    const bool whole = n != count_ || place.i != stage_ || shown.failure != nullptr;
    count_ = n;
    stage_ = place.i;
    model_.Show(&shown, format_);
    const auto changed = model_.ChangedCell();
    const int changed_index = changed ? changed->first * (n + 1) + changed->second : -1;
    const int pivot = PivotEquation(shown);
    const int member = MemberEquation(shown);
    if (!data_.isEmpty()) data_ += ',';
    data_ += QStringLiteral("[%1,%2,%3,%4,%5,[")
                 .arg(pivot)
                 .arg(member)
                 .arg(changed_index)
                 .arg(shown.failure ? 1 : 0)
                 .arg(whole ? 1 : 0)
                 .toUtf8();
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1);
    held_.resize(cells);
    bool first = true;
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n + 1; ++c) {
        const int index = (r - 1) * (n + 1) + (c - 1);
        const double value = c > n ? shown.store.oya[r] : shown.store.keisuu[c][r];
        double& held = held_[static_cast<std::size_t>(index)];
        // The changed cell counts even when its bits stayed: its exact
        // value may have moved.
        if (!whole && index != changed_index && std::memcmp(&held, &value, sizeof value) == 0) {
          continue;
        }
        held = value;
        const bool residue = exact_ && IsResidueCell(shown, *exact_, r, c);
        if (!first) data_ += ',';
        first = false;
        data_ += QByteArray::number(index) + ',' + JsonString(CellText(shown, r, c, format_)) +
                 ',' + (residue ? '1' : '0');
      }
    }
    data_ += "]]";
  }

  const CalculationRecord& record_;
  StepRange range_;
  NumberFormat format_;
  const exact::ExactResults* exact_;
  QIODevice& out_;
  StepMatrixModel model_;
  QByteArray data_;
  std::vector<double> held_;
  int count_ = -1;
  int stage_ = -1;
  bool failed_ = false;
};

}  // namespace

bool WriteStepsHtml(SharedRecord record, StepRange range, NumberFormat format, QIODevice& out,
                    const std::function<bool(std::int64_t, std::int64_t)>& progress,
                    std::shared_ptr<const exact::ExactResults> exact) {
  PageWriter writer(*record, range, format, exact.get(), out);
  writer.Begin();
  std::int64_t done = 0;
  const bool walked = WalkSteps(*record, range, [&](const ShownStep& shown) {
    writer.Step(shown);
    ++done;
    return done % 64 != 0 || progress(done, range.Count());
  });
  if (!walked) return false;
  writer.End();
  progress(range.Count(), range.Count());
  return !writer.failed();
}

QString FileSizeText(std::int64_t bytes) {
  const QLocale c = QLocale::c();
  if (bytes < 1000) return QStringLiteral("%1 バイト").arg(bytes);
  if (bytes < 1000 * 1000) return QStringLiteral("%1 KB").arg(c.toString(bytes / 1e3, 'f', 0));
  return QStringLiteral("%1 MB").arg(c.toString(bytes / 1e6, 'f', 1));
}
