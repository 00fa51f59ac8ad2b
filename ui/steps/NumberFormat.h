#pragma once

// How the steps view writes a number, in the view and in its handouts alike:
// as the trace does (15 digits), with 17 significant digits (enough to tell
// any two doubles apart), as a C99 hexadecimal float, which shows the stored
// bits, or rounded to 6, 5 or 4 significant digits, for a slide or a page
// that has to be read from the back of a room.

#include <QString>

#include "runtime/extended.h"

// In the order of the view's list, which keeps its choice by index.
enum class NumberFormat { kText, kSeventeenDigits, kHex, kSixDigits, kFiveDigits, kFourDigits };

// The significant digits of a rounded format; 0 for the others.
int RoundedDigits(NumberFormat format);

QString FormatNumber(runtime::Extended value, NumberFormat format);
