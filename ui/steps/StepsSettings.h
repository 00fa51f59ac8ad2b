#pragma once

// What the steps view keeps between runs of the program, under
// "StepsView/": the number format, the two switches of the exact values,
// and the step where it was closed together with the system it belonged
// to, so that the view reopens there on the same system.

#include <QString>
#include <optional>

#include "solver/steps.h"
#include "steps/CalculationRecord.h"

class QCheckBox;
class QComboBox;

// Sets the controls as last kept, and keeps them whenever they change.
void KeepChoices(QComboBox& format, QCheckBox& exact_in_matrix, QCheckBox& exact_fractions);

// The step the view was closed at, on `record`'s system.
void KeepClosedPlace(const CalculationRecord& record, const solver::StepPlace& place);
// That step, if it was closed on the same system as `record`'s.
std::optional<solver::StepPlace> ClosedPlace(const CalculationRecord& record);
