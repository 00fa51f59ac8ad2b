#pragma once

// A label of the steps view that wraps and can be selected and copied from
// the keyboard. A screen reader reads its text, as a sighted user does: it
// has no accessible name of its own.

#include <QLabel>

QLabel* TextLabel(const char* name, QWidget* parent);
