#pragma once

// The colours of the steps view's matrix, shared by the matrix and its
// legend. All are light, so that dark text stays readable on them in any
// theme.

#include <QColor>

namespace step_colours {

inline const QColor kPivotRow(0xDD, 0xEB, 0xF7);
inline const QColor kMemberRow(0xFC, 0xE9, 0xD9);
// The pivot itself, and the member's coefficient that del divides it by.
inline const QColor kPivotElement(0xA9, 0xCC, 0xEE);
inline const QColor kDivisor(0xF5, 0xC0, 0x97);
inline const QColor kChanged(0xFF, 0xD9, 0x66);
inline const QColor kFailed(0xF4, 0xB0, 0xB0);
// Exactly 0 where the 64-bit value is a residue of rounding.
inline const QColor kResidue(0xD9, 0xC6, 0xF2);
// 0 in 64 bits where the exact value is not.
inline const QColor kRoundedZero(0xC6, 0xE8, 0xB5);

}  // namespace step_colours
