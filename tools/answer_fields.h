#pragma once

// Why the answers are wrong, as solve-trace writes it: the fields that close
// the last line of --steps --exact, and the lines of --attribution.
//
// Closing fields, after "zero_divisor" (D is a JSON number or null, T a
// number text as the answers show it, F a fraction "P/Q"):
//
//   "method":{"answers":[T,...] | null,"correct_digits":[0..15,...] | null,
//             "growth":D,"residual":[F,...] | null,"backward_error":D},
//   "textbook":{"end":"complete" | "zero_pivot" | "overflow","stage":S,
//               "pivot_equations":[E,...],"answers":[T,...] | null,
//               "correct_digits":[...] | null,"growth":D,
//               "residual":[F,...] | null,"backward_error":D}
//
// "method" is this program's elimination, "textbook" Gaussian elimination
// with partial pivoting and back substitution in the same arithmetic on the
// same stored doubles: "pivot_equations" the stored equation it took at
// each stage, "stage" where it stopped (N + 1 for the back substitution).
// "growth" is the largest |coefficient| met over the largest stored one,
// "residual" b - A x^ exactly, "backward_error" ||b - A x^|| / (||A|| ||x^||
// + ||b||) in the infinity norm; "correct_digits", "residual" and
// "backward_error" are null where the answers or the exact solution are
// missing (a failure, no unique solution, the memory bound).
//
// --attribution writes one line per answer of this method, then one per
// stage (i = N + 1 the division of the answers), then a closing line:
//
//   {"kind":"answer","row":R,"value":T,"true_error":D,"first_order":D,
//    "beyond_first_order":true | false | null,"dividend":D,"exact_dividend":D,
//    "divisor":D,"exact_divisor":D,
//    "costliest":[{"step":S,"during":"pair" | "update" | "constant" | "answer",
//                  "i":I,"member":M,"k":K,"row":R,"local_error":D,"effect":D},...]}
//   {"kind":"stage","i":I,"effects":[D,...],"digits_lost":[0..15,...]}
//   {"kind":"attribution","end":"complete" | "calculation_failed" | "too_large",
//    "changed_divisor":{"during":"pivot","i":I | "during":"answer","row":R,
//                       "held":D,"exact":D,"relative_error":D} | null}
//
// "true_error" is the answer minus the same method carried out exactly;
// "first_order" the sum over every stored value of its local rounding error
// (the stored double minus the exact result of its operation on the stored
// operands) times the answer's sensitivity to it; "beyond_first_order" true
// where the two differ by more than a tenth of the true error; "dividend"
// and "divisor" are oya[R] and keisuu[R][R] after the last stage, held and
// exact (null where the exact replay did not get there, or where the answer
// kept more than half its digits and is within first order). "costliest"
// lists the roundings that moved the answer most, largest first, each with
// its step number (as the steps view counts them, from 0) and only the
// place fields of its kind. A stage's "effects" are the summed effects of
// its roundings on each answer, "digits_lost" the same as digits: 15 less
// the whole part of -log10(|effect| / |answer|), from 0 to 15.
// "changed_divisor", where some answer is beyond first order, is of the
// stages' pivots and the answers' divisors the one farthest from its exact
// value; null elsewhere.

#include <string>

#include "exact/answer_diagnosis.h"

namespace tools {

void AppendDiagnosisFields(std::string& line, const exact::AnswerDiagnosis& diagnosis);

// The lines of --attribution, each with its line end.
std::string AttributionLines(const exact::RoundingAttribution& attribution);

}  // namespace tools
