/*
 * Writes a range of steps as one self-contained HTML page with its styles, its script and the
 * steps' data. WriteStepsHtml walks the range once and hands each step to PageWriter, which writes
 * the step's section straight to the device and gathers its matrix data as JSON in memory, to
 * follow after the last section. A small page has its matrices written out as tables by
 * MatrixHtml; a larger one leaves them to the script, which rebuilds a matrix from the JSON when
 * its 行列 is opened. Both ways of drawing must agree on column blocks, class names and cell
 * numbering, so a change to one needs the same change in the other.
 */
#include "steps/StepsHtml.h"

#include <QIODevice>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

#include "steps/CellMarks.h"
#include "steps/ColumnBlocks.h"
#include "steps/ExactTexts.h"
#include "steps/ShownStep.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"

namespace {

// The page up to its heading, with the body left open for PageWriter::End to close. The class
// names are those of ShadeHtmlClass and of the script. The row rules and the cell rules have equal
// specificity, so the later one wins: moving the row rules below the cell rules would hide a
// pivot's or a residue's shade under its row's.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>計算の手順</title>
<style>
body { font-family: sans-serif; margin: 1em 2em; }
section { margin: 1.5em 0; }
/* Sections off screen are laid out only when scrolled to. */
section { content-visibility: auto; contain-intrinsic-size: auto 9em; }
h2 { font-size: 1.05em; margin: 0.2em 0; }
p { margin: 0.2em 0; }
.failure { color: #900; white-space: pre-wrap; }
table { border-collapse: collapse; font-family: monospace; margin: 0.3em 0.6em 0.3em 0; }
/* A label or a number never breaks: "-1.33226762955019E-15" is one number. */
th, td { border: 1px solid #bbb; padding: 0.1em 0.4em; white-space: nowrap; }
td { text-align: right; }
/* The blocks of a wide matrix stand side by side while they fit, and go on
   below where the window or the page is narrower. */
.matrix table { display: inline-table; vertical-align: top; }
/* The shades, the weakest first: a cell's own mark before its row's. */
tr.pivot td, tr.pivot th, .legend .pivot { background: #ddebf7; }
tr.member td, tr.member th, .legend .member { background: #fce9d9; }
tr td.pivotcell, .legend .pivotcell { background: #a9ccee; }
tr td.divisor, .legend .divisor { background: #f5c097; }
tr td.residue, .legend .residue { background: #d9c6f2; }
tr td.rounded, .legend .rounded { background: #c6e8b5; }
tr td.changed, .legend .changed { background: #ffd966; font-weight: bold; }
tr td.failed, .legend .failed { background: #f4b0b0; font-weight: bold; }
td.constant, th.constant { border-left: 3px double #555; }
.legend span { padding: 0 0.4em; border: 1px solid #bbb; white-space: nowrap; }
.exact { color: #224; }
summary { cursor: pointer; color: #225; }
.print-note { display: none; }
@media print {
  .tools, summary { display: none; }
  body { margin: 0; }
  /* Shades are the marks: print them. */
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  table { font-size: 8pt; }
  .matrix table { break-inside: auto; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  section { content-visibility: visible; }
  .print-note { display: block; }
}
</style>
</head>
<body>
<h1>計算の手順</h1>
)";

// Draws a step's matrix from the page's data when its 行列 opens (a page
// small enough has every matrix written out already, which the script
// leaves as it is). Each step's data: [pivot equation, member equation,
// changed cell, failed, whole, cells, pivot cell, divisor cell], cells as
// [index, text, mark, ...] with mark 1 for a residue of rounding and 2 for a
// rounded zero; a step marked whole lists every cell, the others only what
// changed since the step before. The matrix goes in blocks of columns as
// the page writes it (ColumnBlocks, kBlockCharacters).
constexpr std::string_view kScript = R"js(<script>
(function () {
  const data = JSON.parse(document.getElementById('steps-data').textContent);
  const n = data.n, columns = n + 1, steps = data.steps;
  const budget = 110, labels = 12;
  const marks = ['', 'residue', 'rounded'];
  const titles = {residue: '正確には 0 (丸めの残り)', rounded: '丸めで 0 (正確には 0 でない)',
                  pivotcell: 'ピボット', divisor: 'del の割る数'};
  function cellsAt(k) {
    let j = k;
    while (steps[j][4] !== 1) --j;
    const text = new Array(n * columns), mark = new Uint8Array(n * columns);
    for (; j <= k; ++j) {
      const cells = steps[j][5];
      for (let q = 0; q < cells.length; q += 3) {
        text[cells[q]] = cells[q + 1];
        mark[cells[q]] = cells[q + 2];
      }
    }
    return [text, mark];
  }
  function blocks(text) {
    const starts = [0];
    let used = labels;
    for (let c = 0; c < columns; ++c) {
      let wide = 0;
      for (let r = 0; r < n; ++r) wide = Math.max(wide, text[r * columns + c].length + 2);
      if (used + wide > budget && c > starts[starts.length - 1]) {
        starts.push(c);
        used = labels;
      }
      used += wide;
    }
    return starts;
  }
  function matrix(k) {
    const [text, mark] = cellsAt(k);
    const [pivot, member, changed, failed] = steps[k];
    const pivotCell = steps[k][6], divisor = steps[k][7];
    const starts = blocks(text);
    let html = '<div class="matrix">';
    for (let b = 0; b < starts.length; ++b) {
      const first = starts[b], last = b + 1 < starts.length ? starts[b + 1] - 1 : columns - 1;
      html += '<table><thead><tr><th></th>';
      for (let c = first; c <= last; ++c) {
        html += c < n ? '<th>x' + (c + 1) + '</th>' : '<th class="constant">定数項</th>';
      }
      html += '</tr></thead><tbody>';
      for (let r = 0; r < n; ++r) {
        const e = r + 1;
        const row = e === pivot ? 'pivot' : e === member ? 'member' : '';
        html += (row ? '<tr class="' + row + '">' : '<tr>') + '<th>式' + e +
                (row === 'pivot' ? ' ピボット' : row === 'member' ? ' 対象' : '') + '</th>';
        for (let c = first; c <= last; ++c) {
          const i = r * columns + c;
          const shade = i === changed ? (failed ? 'failed' : 'changed')
                      : mark[i] ? marks[mark[i]]
                      : i === divisor ? 'divisor' : i === pivotCell ? 'pivotcell' : '';
          const classes = shade ? [shade] : [];
          if (c === n) classes.push('constant');
          html += '<td data-cell="' + i + '"' +
                  (classes.length ? ' class="' + classes.join(' ') + '"' : '') +
                  (titles[shade] ? ' title="' + titles[shade] + '"' : '') + '>' + text[i] + '</td>';
        }
        html += '</tr>';
      }
      html += '</tbody></table>';
    }
    return html + '</div>';
  }
  function draw(details) {
    if (details.dataset.drawn) return;
    details.dataset.drawn = '1';
    details.insertAdjacentHTML('beforeend', matrix(Number(details.dataset.step) - 1 - data.first));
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
  const tools = document.querySelector('.tools');
  if (tools) tools.hidden = false;
  function openAll() {
    document.querySelectorAll('details[data-step]').forEach(function (d) {
      d.open = true;
      draw(d);
    });
  }
  document.getElementById('open-all').addEventListener('click', openAll);
  document.getElementById('close-all').addEventListener('click', function () {
    document.querySelectorAll('details').forEach(function (d) { d.open = false; });
  });
  // A printout has every matrix open, where the page is small enough to.
  if (data.print === 1) window.addEventListener('beforeprint', openAll);
})();
</script>
)js";

// Steps up to this many are shown with their matrices open.
constexpr std::int64_t kOpenedSteps = 64;
// Pages of up to this many matrix cells in all (about 3 MB of tables at 15
// digits) have every matrix written out, so that they show without scripts
// too: every step up to N = 8, a stage up to N = 15.
constexpr std::int64_t kStaticCells = 60'000;
// Pages of up to this many cells open every matrix when printed (every
// step up to N = 10, a stage up to N = 20); a larger printout would be
// thousands of pages, and the page says so.
constexpr std::int64_t kPrintedCells = 200'000;
// A block of a matrix's columns takes this many characters with its
// labels, which 8 pt monospace prints across an A4 page; the script lays
// its blocks out the same way.
constexpr double kBlockCharacters = 110;
// Set aside in each block for the equation labels. This and kBlockCharacters repeat the script's
// labels and budget. In the script's count, columns whose longest text has 17 characters take 19
// each: five of them make 12 + 95 = 107, and a sixth would make 126, over 110, so it starts a new
// block.
constexpr double kLabelCharacters = 12;

// The matrix after the step, as the script draws it.
QString MatrixHtml(const ShownStep& shown, const exact::ExactResults* exact, NumberFormat format) {
  const int n = shown.Count();
  const auto text = [&](int r, int c) { return CellText(shown, r, c, format); };
  // Column numbers here run from 1 to n + 1, where the script's run from 0 to n. A column is as
  // wide as its longest text plus two characters for the padding.
  const std::vector<int> starts = ColumnBlocks(
      n + 1,
      [&](int c) {
        qsizetype wide = 0;
        for (int r = 1; r <= n; ++r) wide = std::max(wide, text(r, c).size() + 2);
        return static_cast<double>(wide);
      },
      kBlockCharacters, kLabelCharacters);
  QString html = QStringLiteral("<div class=\"matrix\">");
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const int first = starts[b];
    // A block ends just before the next one starts, and the last block ends with the constant
    // terms.
    const int last = b + 1 < starts.size() ? starts[b + 1] - 1 : n + 1;
    html += QStringLiteral("<table><thead><tr><th></th>");
    for (int c = first; c <= last; ++c) {
      html += c <= n ? QStringLiteral("<th>x%1</th>").arg(c)
                     : QStringLiteral("<th class=\"constant\">定数項</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (int r = 1; r <= n; ++r) {
      const RowMark row = RowMarkOf(shown, r - 1);
      // The row's shade is carried by the class of its tr, and a cell adds a class only for a mark
      // of its own.
      const QString header =
          row == RowMark::kPivot ? QStringLiteral("<tr class=\"pivot\"><th>式%1 ピボット</th>")
          : row == RowMark::kMember ? QStringLiteral("<tr class=\"member\"><th>式%1 対象</th>")
                                    : QStringLiteral("<tr><th>式%1</th>");
      html += header.arg(r);
      for (int c = first; c <= last; ++c) {
        // Shades are asked for by 0-based row and column, cell texts by 1-based ones.
        const Shade shade = ShadeOf(shown, exact, r - 1, c - 1);
        QStringList classes;
        if (const QString name = ShadeHtmlClass(shade); !name.isEmpty()) classes << name;
        if (c > n) classes << QStringLiteral("constant");
        // Cells are numbered row by row from 0, constant term included, across all blocks: with n
        // = 3, row 2 and column 4 give 1 × 4 + 3 = 7. AddData and the script number them the same
        // way.
        html += QStringLiteral("<td data-cell=\"%1\"").arg((r - 1) * (n + 1) + c - 1);
        if (!classes.isEmpty()) html += QStringLiteral(" class=\"%1\"").arg(classes.join(u' '));
        // The changed or failed cell gets no tooltip, nor does a cell shaded only by its row,
        // whose class name is empty. The script's titles leave out the same ones.
        if (shade != Shade::kChanged && shade != Shade::kFailed &&
            !ShadeHtmlClass(shade).isEmpty()) {
          html += QStringLiteral(" title=\"%1\"").arg(ShadeWords(shade));
        }
        html += u'>' + text(r, c) + QStringLiteral("</td>");
      }
      html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");
  }
  return html + QStringLiteral("</div>");
}

// Escapes the quotation mark and the backslash only, and converts one UTF-16 unit at a time. That
// is enough for the short number texts of cells, but a text with a line break or with characters
// outside the basic plane must not be passed here.
QByteArray JsonString(const QString& text) {
  QByteArray json = "\"";
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') json += '\\';
    json += QString(c).toUtf8();
  }
  return json + '"';
}

// Writes the page in a fixed order: Begin once, Step for each step in ascending order, then End.
// The order of the steps matters because the data of a step holds only what differs from the step
// before. Write errors are remembered and not reported until failed() is asked. The record, the
// device and the exact results are only referred to, so they must outlive the writer.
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
    QStringList legend;
    for (const Shade shade : {Shade::kPivotRow, Shade::kMemberRow, Shade::kPivotElement,
                              Shade::kDivisor, Shade::kChanged, Shade::kFailed}) {
      legend << Swatch(shade);
    }
    // Residues and rounded zeros can be told only against exact results, so without these the
    // legend does not mention them.
    if (exact_) legend << Swatch(Shade::kResidue) << Swatch(Shade::kRoundedZero);
    Put(QStringLiteral("<p class=\"legend\">行列の印: %1。二重線の右が定数項です。</p>\n")
            .arg(legend.join(u' '))
            .toUtf8());
    // The buttons work only through the script, so the paragraph starts hidden and the script
    // shows it.
    Put(QByteArrayLiteral(
        "<p class=\"tools\" hidden><button id=\"open-all\">すべての行列を開く</button> "
        "<button id=\"close-all\">すべて閉じる</button> "
        "ブラウザーで印刷すると、開いた行列が印刷されます。</p>\n"));
    // Only a page whose matrices are left to the script needs this note; in a smaller one the
    // tables are in the page itself.
    if (!Static()) {
      Put(QByteArrayLiteral(
          "<noscript><p>このページは大きいため、行列はスクリプトで描きます。スクリプトを有効に"
          "するか、範囲を この段 か この手順 にして保存してください。</p></noscript>\n"));
    }
    // The style sheet shows this note in print alone. It matches the print flag in End, which
    // keeps the script from opening every matrix before printing.
    if (!Printable()) {
      Put(QStringLiteral(
              "<p class=\"print-note\">このページは大きいため (行列 %1 個)、印刷されるのは開いた"
              "行列だけです。すべての行列を印刷するには、範囲を この段 か この手順 にして保存"
              "してください。</p>\n")
              .arg(range_.Count())
              .toUtf8());
    }
  }

  void Step(const ShownStep& shown) {
    WriteSection(shown);
    AddData(shown);
  }

  void End() {
    // The data element has to stand before the script, which looks it up and parses it as soon as
    // it runs.
    Put(QByteArrayLiteral("<script type=\"application/json\" id=\"steps-data\">"));
    // first is the 0-based number of the first step in the page. The script subtracts it to turn a
    // step's number into a place in steps: in a page from step 21 on, first is 20, and step 23 is
    // found at 23 - 1 - 20 = 2.
    Put(QStringLiteral("{\"n\":%1,\"first\":%2,\"print\":%3,\"steps\":[")
            .arg(count_)
            .arg(range_.first)
            .arg(Printable() ? 1 : 0)
            .toUtf8());
    Put(data_);
    Put(QByteArrayLiteral("]}</script>\n"));
    Put(QByteArray(kScript.data(), static_cast<qsizetype>(kScript.size())));
    Put(QByteArrayLiteral("</body>\n</html>\n"));
  }

  bool failed() const { return failed_; }

 private:
  // The matrix cells of the whole page.
  std::int64_t Cells() const {
    // Counted in 64 bits, as steps times cells grows quickly. With N = 8 a matrix has 72 cells:
    // 800 steps make 57,600 and are written out in full, while 900 make 64,800 and are left to the
    // script but still open for printing.
    const std::int64_t n = record_.Checkpoints().Count();
    return range_.Count() * n * (n + 1);
  }
  bool Static() const { return Cells() <= kStaticCells; }
  bool Printable() const { return Cells() <= kPrintedCells; }

  static QString Swatch(Shade shade) {
    // ShadeHtmlClass is empty for the two row shades, since in a matrix they belong to the tr, so
    // their class names are given here.
    return QStringLiteral("<span class=\"%1\">%2</span>")
        .arg(shade == Shade::kPivotRow    ? QStringLiteral("pivot")
             : shade == Shade::kMemberRow ? QStringLiteral("member")
                                          : ShadeHtmlClass(shade),
             ShadeWords(shade).toHtmlEscaped());
  }

  void Put(const QByteArray& bytes) {
    // A short write counts as a failure too. The flag is never cleared, so one lost piece marks
    // the whole page as failed even if later writes succeed.
    if (out_.write(bytes) != bytes.size()) failed_ = true;
  }

  void WriteSection(const ShownStep& shown) {
    // The number is filled in first and the texts together in one call, which replaces both
    // markers in a single pass; a percent sign with a digit inside a title would otherwise be
    // taken for the next marker. The section's id counts steps from 1, as the titles do.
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
    // A step without equations has no matrix, so it gets no 行列 to open.
    if (shown.Count() > 0) {
      QString attributes = range_.Count() <= kOpenedSteps ? QStringLiteral(" open") : QString();
      // The mark tells the script that the table is already there; without it, opening the 行列
      // would add a second copy.
      if (Static()) attributes += QStringLiteral(" data-drawn=\"1\"");
      // For a large page the element is left empty, and data-step is how the script finds which
      // step to draw into it.
      html += QStringLiteral("<details data-step=\"%1\"%2><summary>行列</summary>%3</details>\n")
                  .arg(shown.index + 1)
                  .arg(attributes, Static() ? MatrixHtml(shown, exact_, format_) : QString());
    }
    html += QStringLiteral("</section>\n");
    Put(html.toUtf8());
  }

  QString ExactParagraphs(const ShownStep& shown) const {
    // Reads exact_ without a check, so it may be called only when exact results were given, as
    // WriteSection does.
    QString html = QStringLiteral("<p class=\"exact\">%1</p>\n")
                       .arg(ExactChangeText(shown, *exact_, false).toHtmlEscaped());
    if (shown.failure || shown.place.kind == solver::StepKind::kAnswer) {
      // Line breaks become br after the escaping; the other way round, the tags themselves would
      // be escaped and show as text.
      html += QStringLiteral("<p class=\"exact\">%1</p>\n")
                  .arg(ExactVerdictText(shown, record_, *exact_)
                           .toHtmlEscaped()
                           .replace(u'\n', QStringLiteral("<br>")));
    }
    const std::vector<AnswerRow> rows = AnswerRows(shown, *exact_);
    // The table of answers appears once, at the step of the last equation's row, and not under
    // each answer step before it.
    if (rows.empty() || shown.place.row != shown.Count()) return html;
    html += QStringLiteral(
        "<table>\n<tr><th>変数</th><th>64 ビットの答え</th><th>正確な解</th><th>相対誤差</th>"
        "<th>差 (ulp)</th><th>正しい桁</th></tr>\n");
    for (const AnswerRow& row : rows) {
      html += QStringLiteral(
                  "<tr><th>%1</th><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                  .arg(row.variable, row.held, row.exact, row.relative_error, row.ulps, row.digits);
    }
    return html + QStringLiteral("</table>\n");
  }

  // The step's marks, and the cells that differ from the step before (all
  // of them at a stage's first step and at the failed one).
  void AddData(const ShownStep& shown) {
    const int n = shown.Count();
    const solver::StepPlace& place = shown.place;
    // The script rebuilds a matrix by going back to the nearest whole step and applying the
    // changes from there, so the first step in the data has to be whole. The initial -1 of count_
    // and stage_ sees to that even when the range starts in the middle of a stage. Whole steps at
    // each new stage also keep the way back short.
    const bool whole = n != count_ || place.i != stage_ || shown.failure != nullptr;
    count_ = n;
    stage_ = place.i;
    // The model serves here only to find the changed cell by the same rule as on screen. Its
    // pointer to the step is used at once and replaced on the next call.
    model_.Show(&shown, format_);
    const auto changed = model_.ChangedCell();
    // Stays -1 when the step changed no cell, which equals no cell number, so the script
    // highlights nothing.
    const int changed_index = changed ? changed->first * (n + 1) + changed->second : -1;
    const int pivot = PivotEquation(shown);
    const int member = MemberEquation(shown);
    if (!data_.isEmpty()) data_ += ',';
    // The script reads these fields by position, so their order is part of the format: the cells
    // follow as the sixth entry, and the pivot and divisor cells close the list.
    data_ += QStringLiteral("[%1,%2,%3,%4,%5,[")
                 .arg(pivot)
                 .arg(member)
                 .arg(changed_index)
                 .arg(shown.failure ? 1 : 0)
                 .arg(whole ? 1 : 0)
                 .toUtf8();
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1);
    // Values left over from another size do no harm: a new size makes the step whole, and then
    // every entry is overwritten below.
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
        // The digits are places in the script's marks list. Without exact results every cell gets
        // 0, and a residue is tested before a rounded zero.
        const char mark = !exact_                                   ? '0'
                          : IsResidueCell(shown, *exact_, r, c)     ? '1'
                          : IsRoundedZeroCell(shown, *exact_, r, c) ? '2'
                                                                    : '0';
        if (!first) data_ += ',';
        first = false;
        // Three entries per cell, matching the steps of three in which the script reads them.
        data_ += QByteArray::number(index) + ',' + JsonString(CellText(shown, r, c, format_)) +
                 ',' + mark;
      }
    }
    // The pivot itself and del's divisor, where the step marks them.
    int pivot_cell = -1;
    int divisor_cell = -1;
    // A place whose stage number is no column of the matrix has neither cell, and both stay -1.
    if (n > 0 && place.i >= 1 && place.i <= n) {
      // Both cells lie in the stage's column, one in the pivot's row and one in the member's. With
      // n = 3, stage 1 and member 2 they are cells 0 and 4. CellMarkOf decides whether this kind
      // of step marks them at all.
      for (const int r : {place.i, place.member}) {
        if (r < 1 || r > n) continue;
        const CellMark mark = CellMarkOf(shown, r - 1, place.i - 1);
        const int index = (r - 1) * (n + 1) + place.i - 1;
        if (mark == CellMark::kPivot) pivot_cell = index;
        if (mark == CellMark::kDivisor) divisor_cell = index;
      }
    }
    data_ += "]," + QByteArray::number(pivot_cell) + ',' + QByteArray::number(divisor_cell) + ']';
  }

  const CalculationRecord& record_;
  StepRange range_;
  NumberFormat format_;
  const exact::ExactResults* exact_;
  QIODevice& out_;
  StepMatrixModel model_;
  // The data of the steps so far, joined by commas. It stays in memory until End, because the
  // sections go to the device first.
  QByteArray data_;
  // For each cell, the double last put into the data, numbered as in data-cell. This is what a
  // later step is compared with.
  std::vector<double> held_;
  // The size and stage of the step before; -1 matches no real step, so the first one is always
  // written whole.
  int count_ = -1;
  int stage_ = -1;
  bool failed_ = false;
};

}  // namespace

// Returns true only when the walk ran to its end and every byte was accepted. The exact results
// may be null, and the page then goes without their marks and paragraphs. Both shared pointers are
// held by value, so the data stays alive for the whole call whatever the caller does with its own.
bool WriteStepsHtml(SharedRecord record, StepRange range, NumberFormat format, QIODevice& out,
                    const std::function<bool(std::int64_t, std::int64_t)>& progress,
                    std::shared_ptr<const exact::ExactResults> exact) {
  PageWriter writer(*record, range, format, exact.get(), out);
  writer.Begin();
  std::int64_t done = 0;
  const bool walked = WalkSteps(*record, range, [&](const ShownStep& shown) {
    writer.Step(shown);
    ++done;
    // Asks for progress after steps 64, 128 and so on, since the || skips the call in between. A
    // false answer from progress stops the walk.
    return done % 64 != 0 || progress(done, range.Count());
  });
  // A stopped walk leaves the page without its data, script and closing tags, so what is already
  // in the device is not a usable page and the caller is told so by false.
  if (!walked) return false;
  writer.End();
  // Reports the full count, which the steps of 64 rarely hit exactly. The answer is ignored,
  // because by now the page is complete.
  progress(range.Count(), range.Count());
  return !writer.failed();
}

// Uses decimal units: 999 stays in bytes, 12,345 becomes 12 KB and 1,234,567 becomes 1.2 MB. The C
// locale keeps the decimal mark a point whatever the system's language.
QString FileSizeText(std::int64_t bytes) {
  const QLocale c = QLocale::c();
  if (bytes < 1000) return QStringLiteral("%1 バイト").arg(bytes);
  if (bytes < 1000 * 1000) return QStringLiteral("%1 KB").arg(c.toString(bytes / 1e3, 'f', 0));
  return QStringLiteral("%1 MB").arg(c.toString(bytes / 1e6, 'f', 1));
}

// The names must match the rules in kHead and the names the script uses, which are written out
// there separately.
QString ShadeHtmlClass(Shade shade) {
  switch (shade) {
    case Shade::kChanged:
      return QStringLiteral("changed");
    case Shade::kFailed:
      return QStringLiteral("failed");
    case Shade::kRoundedZero:
      return QStringLiteral("rounded");
    case Shade::kResidue:
      return QStringLiteral("residue");
    case Shade::kDivisor:
      return QStringLiteral("divisor");
    case Shade::kPivotElement:
      return QStringLiteral("pivotcell");
    // Row shades are set on the tr, so a cell has no class for them. MatrixHtml relies on the
    // empty name to leave out both class and tooltip.
    case Shade::kPivotRow:
    case Shade::kMemberRow:
    case Shade::kNone:
      break;
  }
  return {};
}
