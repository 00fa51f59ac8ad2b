#pragma once

// How a grid cell is drawn and edited: its text at the cell's left edge with
// no margin on the right, where the form's grids draw it, so that an answer of
// 18 characters shows whole in its 109-pixel column; a text too wide for its
// cell shortened by an ellipsis, whole in its tool tip; an editor that
// takes a text of any length at once (LineEntry); and a cell of megabytes drawn as fast as a short
// one, since only what fits the cell is laid out. Return commits the entry at
// once, so that keys typed faster than the window keeps up find it committed.

#include <QStyledItemDelegate>
#include <functional>

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // What an entry does with the text typed into a cell; without it the text
  // goes straight into the model.
  using EntryWriter = std::function<void(const QModelIndex& cell, const QString& text)>;
  void WriteEntriesWith(EntryWriter writer) { writer_ = std::move(writer); }

  // Which cells a calculation reads; the others are drawn as not in use.
  // Without it every cell is drawn as in use.
  using InUse = std::function<bool(const QModelIndex& cell)>;
  void MarkCellsInUse(InUse inUse) { in_use_ = std::move(inUse); }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void Write(QAbstractItemModel& model, const QModelIndex& cell, const QString& text) const;

  EntryWriter writer_;
  InUse in_use_;
};

// The start of `text` that can show in `width` pixels, whatever the font.
QString VisiblePart(const QString& text, int width);

// `text` as it shows in `width` pixels: whole where it fits; otherwise with
// an ellipsis in place of the digits that do not fit, and its sign and its
// exponent ("E-100") kept, so that it never reads as another number.
QString FittedText(const QString& text, const QFontMetrics& metrics, int width);
