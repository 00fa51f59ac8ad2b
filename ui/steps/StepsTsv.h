#pragma once

// The matrix after a step as TAB-separated text, for 表をコピー: a header
// row (an empty corner, x1 … xN, 定数項), then a row per equation headed
// 式1 …, each row ended by "\n". The values read back as the very doubles
// stored: with 17 significant digits, or as hexadecimal floats where the
// view shows those.

#include <QString>

#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

QString MatrixTsv(const ShownStep& step, NumberFormat format);
