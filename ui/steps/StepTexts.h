#pragma once

// The words of the steps view for one step: where it stands, the operation
// in words and symbols, the entry it changed, the log lines it wrote, what
// went wrong when it failed, and the text of each entry of the matrix.

#include <QString>
#include <cstdint>

#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

// "手順 3 / 10: 段 1、式 2、x1 の更新"
QString StepTitle(const ShownStep& step, std::int64_t count);
// "式2 ← 式1 − del × 式2 (del = 1 ÷ (−0.3) = −3.33333333333333)"
QString OperationText(const ShownStep& step, NumberFormat format);
// The entry the step changed: its value before, del times it as formed,
// and after.
QString ChangeText(const ShownStep& step, NumberFormat format);
// The lines of the log the step wrote, numbered within the calculation,
// where the log took the first `logged` trace lines of the calculation: a
// line past those is named as not written.
QString LinesText(const ShownStep& step, std::int64_t logged = INT64_MAX);
// For the failed step, what happened in plain words; empty otherwise.
QString FailureText(const ShownStep& step, NumberFormat format);


// The text of one cell: row r (1..N), column c (1..N, or N + 1 for the
// constant term).
QString CellText(const ShownStep& step, int row, int column, NumberFormat format);
