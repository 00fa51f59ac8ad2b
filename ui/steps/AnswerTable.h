#pragma once

// A read-only table of answers for the steps view's exact side: a row per
// variable under the given column headings, no row numbers, at most a few
// rows high; Tab leaves it for the next control, as in the matrix.

#include <QStringList>
#include <QTableWidget>

QTableWidget* AnswerTable(const char* name, const QString& accessible_name,
                          const QStringList& columns, QWidget* parent);

// Fills the rows with `cells` (a row's texts, left to right).
void FillAnswerTable(QTableWidget& table, const std::vector<QStringList>& cells);
