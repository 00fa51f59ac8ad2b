/*
 * Lays out one row with a text field, three buttons and two labels, and turns what the user does
 * there into signals; the search itself is the owner's. An edit, a click or a key goes out as a
 * signal, and the owner reads Text(), searches and answers with ShowResult(), which writes the
 * count and the note. Open() shows the bar and may preset the text, without a signal of its own.
 */
#include "log/LogFindBar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

LogFindBar::LogFindBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LogFindBar"));
  setAutoFillBackground(true);
  // The log is a few lines high in the form: the bar is one row, without a
  // label of its own (the text field says what it is for).
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("LogFindText"));
  text_->setAccessibleName(QStringLiteral("ログで検索する文字"));
  text_->setPlaceholderText(QStringLiteral("ログを検索"));
  text_->setToolTip(QStringLiteral("大文字と小文字、全角と半角は区別しません"));
  const auto button = [this](const char* name, const QString& text, const QString& accessible,
                             const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAccessibleName(accessible);
    b->setToolTip(tip);
    return b;
  };
  auto* previous = button("LogFindPrevious", QStringLiteral("前へ"), QStringLiteral("前を検索"),
                          QStringLiteral("前を検索 (Shift+F3)"));
  auto* next = button("LogFindNext", QStringLiteral("次へ"), QStringLiteral("次を検索"),
                      QStringLiteral("次を検索 (F3)"));
  auto* close = button("LogFindClose", QStringLiteral("×"), QStringLiteral("検索を閉じる"),
                       QStringLiteral("検索を閉じる (Esc)"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("LogFindCount"));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("LogFindNote"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(4);
  layout->addWidget(text_, 1);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(count_);
  layout->addWidget(note_);
  layout->addWidget(close);
  // textEdited fires for the user's typing and not for setText(), so Open() starts no search; its
  // caller does that.
  connect(text_, &QLineEdit::textEdited, this, &LogFindBar::TextEdited);
  connect(previous, &QToolButton::clicked, this, &LogFindBar::PreviousRequested);
  connect(next, &QToolButton::clicked, this, &LogFindBar::NextRequested);
  connect(close, &QToolButton::clicked, this, &LogFindBar::Closed);
}

QString LogFindBar::Text() const { return text_->text(); }

void LogFindBar::Open(const QString& text) {
  // An empty `text` keeps the last search's text, which is then selected and gives way to the
  // first key typed.
  if (!text.isEmpty()) text_->setText(text);
  show();
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
}

void LogFindBar::ShowResult(std::int64_t index, std::int64_t count, bool wrapped, bool backward) {
  // With nothing sought, a count of 0 would read as not found, so the label is emptied instead.
  if (text_->text().isEmpty()) {
    count_->clear();
  } else if (count == 0) {
    count_->setText(QStringLiteral("見つかりません"));
  } else {
    count_->setText(QStringLiteral("%1 / %2 件").arg(index).arg(count));
  }
  note_->setText(!wrapped ? QString()
                 : backward ? QStringLiteral("末尾から続けました")
                            : QStringLiteral("先頭から続けました"));
  // A screen reader says how the search went.
  const QString said = note_->text().isEmpty() ? count_->text()
                                               : count_->text() + u'、' + note_->text();
  // The name joins both labels, so that one announcement tells the count and the wrapping.
  count_->setAccessibleName(said);
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(count_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

// Receives the keys the focused child lets through to its parent; handled ones return without the
// base class, so they go no further.
void LogFindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() & Qt::ShiftModifier) {
        emit PreviousRequested();
      } else {
        emit NextRequested();
      }
      return;
    case Qt::Key_Escape:
      emit Closed();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}
