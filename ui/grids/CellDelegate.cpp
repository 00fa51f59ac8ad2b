#include "grids/CellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "entry/LineEntry.h"

namespace {

// The form's grids start a cell's text 2 pixels into a cell of the column's
// full width, with the grid line beyond it. A Qt section holds its grid line,
// so its cell is a pixel narrower: the text starts a pixel further left, and
// the 18 characters of a negative 15-digit answer keep their last pixel in the
// 109-pixel answer column.
constexpr int kTextLeft = 1;

// No glyph of a drawn character is narrower than a pixel but the marks that
// combine with the one before, so twice the width in characters covers a
// cell, a few of those marks included.
constexpr int kCharactersPerPixel = 2;
constexpr qsizetype kMinimumCharacters = 64;

QStyle* StyleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

QString VisiblePart(const QString& text, int width) {
  qsizetype kept = std::max<qsizetype>(kMinimumCharacters, qsizetype{width} * kCharactersPerPixel);
  if (text.size() <= kept) return text;
  if (text[kept].isLowSurrogate()) --kept;
  return text.left(kept);
}

namespace {

// The exponent at the end of a number text ("E-100", "e7"), or nothing.
QString ExponentOf(const QString& text) {
  constexpr qsizetype kLongestExponent = 12;
  const QString end = text.right(kLongestExponent);
  const qsizetype e = std::max(end.lastIndexOf(u'E'), end.lastIndexOf(u'e'));
  if (e < 0 || e + 1 == end.size()) return {};
  qsizetype digits = e + 1;
  if (end[digits] == u'-' || end[digits] == u'+') ++digits;
  if (digits == end.size()) return {};
  for (qsizetype i = digits; i < end.size(); ++i) {
    if (!end[i].isDigit()) return {};
  }
  return end.sliced(e);
}

// Whether the ink of `text` stays within `width` pixels: the last glyph's
// advance may reach past its ink. The tight rectangle takes a pixel more
// than the ink on either side.
bool InkFits(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.tightBoundingRect(text).right() <= width;
}

}  // namespace

QString FittedText(const QString& text, const QFontMetrics& metrics, int width) {
  const QString shown = VisiblePart(text, width);
  if (shown.size() == text.size() && InkFits(text, metrics, width)) return text;
  const QString exponent = ExponentOf(text);
  const QString tail = QStringLiteral("…") + exponent;
  const QString head = shown.size() == text.size() ? text.chopped(exponent.size()) : shown;
  // The longest start of the digits that fits beside the tail; the sign
  // stays even where nothing else does.
  qsizetype fits = head.startsWith(u'-') ? 1 : 0;
  qsizetype above = head.size() + 1;
  while (above - fits > 1) {
    const qsizetype middle = (fits + above) / 2;
    if (InkFits(head.left(middle) + tail, metrics, width)) {
      fits = middle;
    } else {
      above = middle;
    }
  }
  if (fits > 0 && fits < head.size() && head[fits].isLowSurrogate()) --fits;
  return head.left(fits) + tail;
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  auto* entry = new LineEntry(parent);
  entry->setObjectName(QStringLiteral("CellEditor"));
  entry->setFrame(entry->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, entry));
  // The editor is this delegate's to close; the model is the view's, which
  // the cell belongs to. A paste that makes the text long goes straight into
  // the cell, as it was meant for it.
  auto* delegate = const_cast<CellDelegate*>(this);
  auto* model = const_cast<QAbstractItemModel*>(index.model());
  const QPersistentModelIndex cell(index);
  entry->TakeLongPastesWith([delegate, model, entry, cell](const QString& text) {
    // Closed first: an open editor is given the cell's new text. The grid
    // takes the focus back also when the editor's menu had it, once the menu
    // is gone.
    emit delegate->closeEditor(entry, QAbstractItemDelegate::NoHint);
    if (auto* view = qobject_cast<QWidget*>(delegate->parent())) {
      QTimer::singleShot(0, view, [view] { view->setFocus(); });
    }
    if (cell.isValid()) delegate->Write(*model, cell, text);
  });
  return entry;
}

// A cell whose text shows shortened has the whole text as its tool tip;
// any other shows the grid's own.
bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::ToolTip && index.isValid()) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const int width = view->visualRect(index).width() - kTextLeft;
    if (FittedText(cell.text, QFontMetrics(cell.font), width) != cell.text) {
      // A tool tip of megabytes would hold the window as long as a label.
      constexpr qsizetype kLongestTip = 1000;
      const QString tip =
          cell.text.size() <= kLongestTip ? cell.text : cell.text.left(kLongestTip) + u'…';
      QToolTip::showText(event->globalPos(), tip, view);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Where the style puts a cell's text, found from the part of it that shows.
void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  cell.text = VisiblePart(cell.text, cell.rect.width());
  cell.showDecorationSelected =
      editor->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, editor);
  editor->setGeometry(
      StyleOf(cell)->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget));
}

// The editor opens with the cell's whole text selected, as the view selects
// it in an ordinary entry.
void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* entry = qobject_cast<LineEntry*>(editor);
  if (entry == nullptr) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  entry->SetText(index.data(Qt::EditRole).toString());
  entry->SelectWholeText();
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  auto* entry = qobject_cast<LineEntry*>(editor);
  if (entry == nullptr) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  Write(*model, index, entry->Text());
}

void CellDelegate::Write(QAbstractItemModel& model, const QModelIndex& cell,
                         const QString& text) const {
  if (writer_) {
    writer_(cell, text);
  } else {
    model.setData(cell, text);
  }
}

// The cell's own text, not a copy with its line ends turned into line
// separators: that would go through a text of megabytes at every repaint,
// and the text is drawn as one line anyway.
QString CellDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  if (value.typeId() == QMetaType::QString) return value.toString();
  return QStyledItemDelegate::displayText(value, locale);
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const bool inUse = !in_use_ || in_use_(index);
  // A cell the calculation does not read stands on the window's background,
  // its text greyed, as a disabled control's would.
  if (!inUse) cell.backgroundBrush = cell.palette.brush(QPalette::Window);
  const QString text =
      FittedText(cell.text, QFontMetrics(cell.font), cell.rect.width() - kTextLeft);
  // The style draws the background, the selection and the focus; the text
  // goes where the form puts it.
  cell.text.clear();
  const QWidget* widget = cell.widget;
  StyleOf(cell)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  if (text.isEmpty()) return;

  const bool enabled = cell.state & QStyle::State_Enabled;
  const QPalette::ColorGroup group = !enabled || !inUse                    ? QPalette::Disabled
                                     : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                           : QPalette::Inactive;
  const QPalette::ColorRole role =
      (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
  painter->save();
  painter->setClipRect(cell.rect);
  painter->setFont(cell.font);
  painter->setPen(cell.palette.color(group, role));
  painter->drawText(cell.rect.adjusted(kTextLeft, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter->restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  cell.text = VisiblePart(cell.text, cell.rect.width());
  return StyleOf(cell)->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), cell.widget);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor == nullptr || event->type() != QEvent::KeyPress) {
    return QStyledItemDelegate::eventFilter(object, event);
  }
  const auto& press = *static_cast<QKeyEvent*>(event);
  const int key = press.key();
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (key != Qt::Key_Return && key != Qt::Key_Enter && !tab) {
    return QStyledItemDelegate::eventFilter(object, event);
  }
  // The default commits from the event loop, after the keys already waiting:
  // an Escape among them closed the editor first and the entry was lost, a
  // character went on into the closing editor.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  // Tab and Shift+Tab then leave the grid, as they do from the grid itself,
  // rather than open the next cell's editor.
  auto* view = qobject_cast<QWidget*>(parent());
  if (tab && view != nullptr) {
    QKeyEvent again(QEvent::KeyPress, key, press.modifiers(), press.text());
    QApplication::sendEvent(view, &again);
  }
  return true;
}
