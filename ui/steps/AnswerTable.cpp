/*
 * Builds an empty table with its headings and behaviour set, and fills it in a separate call that
 * can be repeated with new cells.
 */
#include "steps/AnswerTable.h"

#include <QHeaderView>

QTableWidget* AnswerTable(const char* name, const QString& accessible_name,
                          const QStringList& columns, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setObjectName(QLatin1String(name));
  table->setAccessibleName(accessible_name);
  table->setHorizontalHeaderLabels(columns);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // The table asks for the height of its contents, so this limit stops many rows from stretching
  // it; past it the table scrolls.
  table->setMaximumHeight(160);
  return table;
}

void FillAnswerTable(QTableWidget& table, const std::vector<QStringList>& cells) {
  table.setRowCount(static_cast<int>(cells.size()));
  for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
    const QStringList& row = cells[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      // The table takes ownership of each item and deletes the one it replaces.
      table.setItem(r, c, new QTableWidgetItem(row[c]));
    }
  }
}
