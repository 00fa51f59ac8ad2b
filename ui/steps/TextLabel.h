#pragma once

// A label of the steps view that wraps, can be selected and copied from the
// keyboard, and has an accessible name of its own.

#include <QLabel>
#include <QString>

QLabel* TextLabel(const char* name, const QString& accessible_name, QWidget* parent);
