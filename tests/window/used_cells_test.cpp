// The grids show which cells a calculation reads, as the count is typed:
// cells beyond it on the window's background, the numbers of the equations
// and variables in use in bold in the coefficient grid's headers.

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"

using window_test::Find;

namespace {

struct Probe {
  const char* grid;
  int column;
  int row;
  bool inUse;
};

// What a header section standing at `visual` shows.
struct HeaderShown {
  Qt::Orientation orientation;
  int visual;
  QString text;
  bool bold;
};

}  // namespace

Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(HeaderShown)

class UsedCellsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { form_.reset(); }

  void cellsBeyondTheCountAreDrawnAsNotInUse_data();
  void cellsBeyondTheCountAreDrawnAsNotInUse();

 private:
  // The colour painted inside an empty, unselected cell.
  QColor Painted(const char* grid, int column, int row) const;

  std::unique_ptr<TForm1> form_;
};

void UsedCellsTest::init() {
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

QColor UsedCellsTest::Painted(const char* name, int column, int row) const {
  QTableWidget& grid = *Find<QTableWidget>(*form_, name);
  const QImage image = grid.viewport()->grab().toImage();
  // Away from the text, which starts at the cell's left edge.
  return image.pixelColor(window_test::CellCentre(grid, column, row) + QPoint(20, 0));
}

void UsedCellsTest::cellsBeyondTheCountAreDrawnAsNotInUse_data() {
  // Typed into the count entry; null: the count stays as the window starts.
  QTest::addColumn<QString>("count");
  // A drag of the coefficient grid's column header from visual section 0 to
  // this one, when not negative.
  QTest::addColumn<int>("draggedTo");
  QTest::addColumn<QList<Probe>>("probes");
  QTest::addColumn<QList<HeaderShown>>("headers");
  const auto rows = Qt::Vertical;
  const auto columns = Qt::Horizontal;
  QTest::newRow("2, as the window starts")
      << QString() << -1
      << QList<Probe>{{"StringGrid2", 2, 2, true}, {"StringGrid2", 3, 1, false},
                      {"StringGrid2", 1, 3, false}, {"StringGrid1", 0, 2, true},
                      {"StringGrid1", 0, 3, false}}
      << QList<HeaderShown>{{rows, 1, "2", true}, {rows, 2, "", false}, {columns, 0, "1", true},
                            {columns, 2, "", false}};
  QTest::newRow("3") << "3" << -1
                     << QList<Probe>{{"StringGrid2", 3, 3, true}, {"StringGrid2", 4, 1, false},
                                     {"StringGrid1", 0, 3, true}, {"StringGrid1", 0, 4, false}}
                     << QList<HeaderShown>{{rows, 2, "3", true}, {columns, 2, "3", true},
                                           {columns, 3, "", false}};
  // The calculation reads no cell before it fails on such a count.
  QTest::newRow("not a number") << "x" << -1
                                << QList<Probe>{{"StringGrid2", 1, 1, false},
                                                {"StringGrid1", 0, 1, false}}
                                << QList<HeaderShown>{{rows, 0, "", false}, {columns, 0, "", false}};
  QTest::newRow("empty") << "" << -1 << QList<Probe>{{"StringGrid2", 1, 1, false}}
                         << QList<HeaderShown>{{rows, 0, "", false}};
  QTest::newRow("0") << "0" << -1 << QList<Probe>{{"StringGrid1", 0, 1, false}}
                     << QList<HeaderShown>{{columns, 0, "", false}};
  QTest::newRow("hexadecimal 0x4") << "0x4" << -1
                                   << QList<Probe>{{"StringGrid2", 4, 4, true},
                                                   {"StringGrid2", 5, 4, false}}
                                   << QList<HeaderShown>{{rows, 3, "4", true}};
  // Beyond the grids, every cell is read.
  QTest::newRow("150") << "150" << -1
                       << QList<Probe>{{"StringGrid2", 5, 10, true}, {"StringGrid1", 0, 10, true}}
                       << QList<HeaderShown>{{rows, 98, "99", true}, {columns, 98, "99", true}};
  // The cells read are those that stand in the first N places.
  QTest::newRow("2, first column dragged to the fourth place")
      << QString() << 3
      << QList<Probe>{{"StringGrid2", 1, 1, true}, {"StringGrid2", 2, 2, true},
                      {"StringGrid2", 4, 2, false}}
      << QList<HeaderShown>{{columns, 0, "1", true}, {columns, 1, "2", true},
                            {columns, 3, "", false}};
}

void UsedCellsTest::cellsBeyondTheCountAreDrawnAsNotInUse() {
  QFETCH(QString, count);
  QFETCH(int, draggedTo);
  QFETCH(QList<Probe>, probes);
  QFETCH(QList<HeaderShown>, headers);
  QTableWidget& coefficients = *Find<QTableWidget>(*form_, "StringGrid2");
  if (!count.isNull()) {
    window_test::TypeInto(*Find<QLineEdit>(*form_, "Edit1"), count);
  }
  if (draggedTo >= 0) {
    window_test::DragSection(*coefficients.horizontalHeader(), 0, draggedTo);
    QCoreApplication::processEvents();
    // The drag selects the column and makes its first cell current; the
    // probes look at plain cells.
    coefficients.clearSelection();
  }
  for (const Probe& probe : probes) {
    const QPalette& palette = Find<QTableWidget>(*form_, probe.grid)->palette();
    const QColor expected = probe.inUse ? palette.color(QPalette::Base)
                                        : palette.color(QPalette::Window);
    QCOMPARE(Painted(probe.grid, probe.column, probe.row), expected);
  }
  for (const HeaderShown& shown : headers) {
    const QHeaderView& header = shown.orientation == Qt::Vertical ? *coefficients.verticalHeader()
                                                                  : *coefficients.horizontalHeader();
    const int section = header.logicalIndex(shown.visual);
    QAbstractItemModel& model = *coefficients.model();
    QCOMPARE(model.headerData(section, shown.orientation).toString(), shown.text);
    QCOMPARE(model.headerData(section, shown.orientation, Qt::FontRole).value<QFont>().bold(),
             shown.bold);
  }
}

QTEST_MAIN(UsedCellsTest)
#include "used_cells_test.moc"
