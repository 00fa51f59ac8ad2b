/*
 * Expected texts for eliminating one unknown from each equation in turn, then dividing each
 * constant by its remaining coefficient.
 */
#pragma once

// The sample system (x1 - 0.2 x2 = 0.7, -0.3 x1 + x2 = 0.6): the 28 lines its
// calculation appends to the log, and its two answers.

#include <string>
#include <vector>

namespace testing_support {

// Here del is pivot / coefficient, 1 / -0.3 = -3.33333333333333, and each new value is the pivot
// row's minus old * del: 0.7 - (0.6 * del) = 2.7. Entries such as -7.37257477290143E-18 are
// rounding residue where exact arithmetic gives 0.
inline const std::vector<std::string> kSampleTrace = {
    "pivot:1,del:-3.33333333333333",
    "member:2,col:1,row:1",
    "del*keisuu1",
    "1 , -0.2 , ",
    "-7.37257477290143E-18 , 1 , ",
    "member:2,col:2,row:1",
    "del*keisuu-3.33333333333333",
    "1 , -0.2 , ",
    "-7.37257477290143E-18 , 3.13333333333333 , ",
    "0:oya[member]:0.6",
    "del:-3.33333333333333",
    "0:oya[member]*del:-2",
    "1:oya[member]:2.7",
    "一列終了",
    "pivot:3.13333333333333,del:-15.6666666666667",
    "member:1,col:1,row:2",
    "del*keisuu-15.6666666666667",
    "15.6666666666667 , -0.2 , ",
    "-7.37257477290143E-18 , 3.13333333333333 , ",
    "member:1,col:2,row:2",
    "del*keisuu3.13333333333333",
    "15.6666666666667 , -8.52182907573606E-17 , ",
    "-7.37257477290143E-18 , 3.13333333333333 , ",
    "0:oya[member]:0.7",
    "del:-15.6666666666667",
    "0:oya[member]*del:-10.9666666666667",
    "1:oya[member]:13.6666666666667",
    "一列終了",
};

// From the last rows: 13.6666666666667 / 15.6666666666667.
inline const std::string kSampleAnswer1 = "0.872340425531915";
inline const std::string kSampleAnswer2 = "0.861702127659575";

}  // namespace testing_support
