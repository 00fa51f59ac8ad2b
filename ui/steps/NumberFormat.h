#pragma once

// How the steps view writes a number: as the trace does (15 digits), with 17
// significant digits (enough to tell any two doubles apart), or as a C99
// hexadecimal float, which shows the stored bits.

#include <QString>

#include "runtime/extended.h"

enum class NumberFormat { kText, kSeventeenDigits, kHex };

QString FormatNumber(runtime::Extended value, NumberFormat format);
