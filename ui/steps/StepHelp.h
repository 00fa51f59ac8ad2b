#pragma once

// A line of help for students under the step: how this method's update
// differs from the textbook's, what a zero pivot does to the member
// equation (and, at a later failure, that it came from there), and what the
// answer steps hold. The tool tips for the 64-bit significand and for ulps.

#include <QString>

#include "steps/CalculationRecord.h"
#include "steps/ShownStep.h"

QString HelpText(const CalculationRecord& record, const ShownStep& step);

// "64 ビットの仮数" explained once, where the change shows it.
QString SignificandToolTip();
// "ulp" explained once, where the exact values show it.
QString UlpToolTip();
