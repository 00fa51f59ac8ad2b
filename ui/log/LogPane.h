#pragma once

// The log pane: the trace as lines in a store (log/LogLines.h), drawn a
// screenful at a time, like a terminal's scrollback, so that a calculation
// costs its bytes and never a text document's paragraphs. To the user it is
// a text field: the caret and the selection by mouse and keys, a copy of
// whole lines, the context menu, a screen reader's text interface.
//
// Typing, deleting, pasting and undo work on the store itself
// (log/LogDocument.h), a line at a time, and the position map
// (log/LogLayout.h) lays out only the lines on screen; each line keeps the
// trace line that wrote it through edits.

#include <QAbstractScrollArea>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "log/LogDocument.h"
#include "log/LogLayout.h"
#include "log/LogLines.h"
#include "log/LogSearch.h"

class LogFindBar;
class QMenu;
class QMimeData;

class LogPane : public QAbstractScrollArea {
  Q_OBJECT
  Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText)
  Q_PROPERTY(bool tabChangesFocus READ tabChangesFocus WRITE setTabChangesFocus)

 public:
  explicit LogPane(QWidget* parent = nullptr);
  ~LogPane() override;

  // The text as the user wrote it, lines ended by '\n'.
  QString toPlainText() const;
  void setPlainText(const QString& text);
  bool tabChangesFocus() const { return tab_changes_focus_; }
  void setTabChangesFocus(bool changes);

  // The store, for a writer to append to. LinesAppended shows the end of
  // what was written.
  LogLines& Lines() { return document_.Lines(); }
  const LogLines& Lines() const { return document_.Lines(); }
  LogDocument& Document() { return document_; }
  void LinesAppended();
  // Empties the log (ログを消去) and gives its memory back; not undone.
  void ClearLog();
  // Whether each calculation starts a new log (kept in the settings).
  bool StartsNewLog() const { return starts_new_log_; }
  void SetStartsNewLog(bool starts) { starts_new_log_ = starts; }
  // Makes room for calculation `keep` by taking out the oldest other
  // calculation whole (log/LogDocument.h). Returns the characters freed.
  std::optional<std::int64_t> DropOldestCalculation(std::int64_t keep);
  // Numbers the calculations whose trace lines the store keeps, from 1.
  std::int64_t BeginCalculation() { return ++calculations_; }

  // Whose trace line the line at the caret is.
  LineOrigin OriginAtCaret() const;
  // Whether trace line `origin` is still in the log, and so can be shown.
  bool Holds(LineOrigin origin) const;
  // Selects trace line `origin`, the caret at its start, and shows it.
  bool ShowTraceLine(LineOrigin origin);
  // Tells the pane which lines belong to a step the steps view can show.
  void SetStepTest(std::function<bool(LineOrigin)> test) { has_step_ = std::move(test); }

  // The text as a screen reader reads it: positions count UTF-16 units of
  // the whole text, each line end one.
  std::int64_t TextSize() const;
  QString TextRange(std::int64_t from, std::int64_t to) const;
  std::int64_t CaretPosition() const;
  std::int64_t AnchorPosition() const;
  void SetSelection(std::int64_t anchor, std::int64_t caret);
  // The line around `position`: where it starts and ends.
  std::pair<std::int64_t, std::int64_t> LineAround(std::int64_t position) const;
  // Where a character is drawn, in the viewport; empty when not on screen.
  QRect CharacterRect(std::int64_t position) const;
  std::int64_t PositionAt(QPoint viewportPoint) const;
  void ShowPosition(std::int64_t position);

  // Find (Ctrl+F, F3, Shift+F3): selects a match of `text` (log/LogSearch.h)
  // from the selection on (kHere), after it (kNext) or before it
  // (kPrevious), going round the end where there is none that way, and
  // highlights every match shown. `index` counts from 1; 0 when none.
  enum class FindFrom { kHere, kNext, kPrevious };
  struct FindResult {
    std::int64_t index = 0;
    std::int64_t count = 0;
    bool wrapped = false;
  };
  FindResult Find(const QString& text, FindFrom from);
  void OpenFind();
  void CloseFind();

 signals:
  // "手順を表示" on a line written by trace line `origin` (or by nobody).
  void StepsRequested(LineOrigin origin);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateScrollRange();
  // The scroll bar at the layout's top line.
  void FollowTop();
  // `rowEnd`: the caret shows at the end of the row above where its line
  // wraps inside a word (log/LogLayout.h).
  void MoveCaret(std::int64_t position, bool keepAnchor, bool rowEnd = false);
  std::optional<std::int64_t> Moved(const QKeyEvent& event) const;
  bool IsEdit(const QKeyEvent& event) const;
  // Runs an editing key; false where the key edits nothing.
  bool Edit(const QKeyEvent& event);
  // Replaces the selection (or [from, to)) with `text`.
  void ReplaceSelection(QStringView text, bool typed = false);
  void Replace(std::int64_t from, std::int64_t to, QStringView text, bool typed = false);
  void Paste(const QMimeData* source);
  // Tells a screen reader that `removed` at `position` became `added`.
  void TellChange(std::int64_t position, const QString& removed, const QString& added);
  void Undo(bool redo);
  // The character at `position`, or a null one at a line end.
  QChar CharAt(std::int64_t position) const;
  void Copy() const;
  void SelectAll();
  void SelectionChanged();
  void AddStepsAction(QMenu& menu, LineOrigin origin);
  std::unique_ptr<QMenu> StandardMenu();
  // Every match in the whole text, in positions of the whole text.
  void ForEachMatch(const LogSearch& search,
                    const std::function<void(std::int64_t, std::int64_t)>& found) const;
  FindResult Find(const QString& text, FindFrom from, std::int64_t start);
  void FindFromBar(FindFrom from);
  // Free height of the pane's window right below the pane, up to `wanted`.
  int RoomBelow(int wanted) const;
  // Takes a geometry the window gave the pane as its place without the
  // find bar; false where it is the one the pane grew to itself.
  bool FollowPlacement();
  void PlaceFindBar();

  LogDocument document_;
  LogLayout layout_;
  std::int64_t caret_ = 0;
  std::int64_t anchor_ = 0;
  // Where Up and Down aim, in pixels from the line's left.
  mutable std::optional<qreal> aim_x_;
  // The caret is at the end of a row that wraps inside a word, not at the
  // start of the next; and whether the last move computed ends so.
  bool row_end_ = false;
  mutable bool moved_to_row_end_ = false;
  // Text an input method is composing at the caret, not yet the log's.
  QString preedit_;
  bool selecting_ = false;
  bool tab_changes_focus_ = false;
  bool starts_new_log_ = false;
  std::int64_t calculations_ = 0;
  std::function<bool(LineOrigin)> has_step_;
  LogFindBar* find_bar_;
  // What find highlights, while its bar is open.
  std::optional<LogSearch> highlight_;
  // Where find as the user types starts: where the bar was opened, or the
  // match F3 went to.
  std::optional<std::int64_t> find_start_;
  // Where the window placed the pane, and the pixels it grew down by from
  // there to hold the find bar.
  QRect placed_;
  int grown_ = 0;
  bool growing_ = false;
};
