#include "boxes/BoxText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// About the width a message box gives a long text of its own.
constexpr int kWidestLine = 420;

// What the box needs besides its text: the title bar, the margins and the
// OK button, with room to spare.
constexpr int kBoxBesidesText = 160;

// The message with a paragraph break after every kBoxPieceLength characters
// of a line, never between the halves of a surrogate pair.
QString InPieces(const QString& text) {
  QString pieces;
  pieces.reserve(text.size() + text.size() / kBoxPieceLength + 1);
  qsizetype lineEnd = -1;
  for (qsizetype from = 0; from < text.size();) {
    if (lineEnd < from) {
      lineEnd = text.indexOf(u'\n', from);
      if (lineEnd < 0) lineEnd = text.size();
    }
    qsizetype end = std::min(lineEnd, from + kBoxPieceLength);
    if (end < lineEnd && text[end].isLowSurrogate()) --end;
    pieces += QStringView(text).sliced(from, end - from);
    if (end == text.size()) break;
    if (end == lineEnd) {
      pieces += u'\n';
      from = end + 1;
    } else {
      pieces += QChar::ParagraphSeparator;
      from = end;
    }
  }
  return pieces;
}

QTextOption Wrapping() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

}  // namespace

BoxText::BoxText(const QString& text, int highest, QWidget* parent)
    : QPlainTextEdit(parent), text_(InPieces(text)), highest_(highest) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  document()->setDocumentMargin(0);
  document()->setDefaultTextOption(Wrapping());
  // The box's colours, as its label has them.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Window));
  colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
  setPalette(colours);
  setPlainText(text_);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The height of the text at `width`, laid out paragraph by paragraph only as
// far as the highest it may be.
int BoxText::heightForWidth(int width) const {
  qreal height = 0;
  const int lineWidth = std::max(1, width - 4);
  for (qsizetype from = 0; from <= text_.size() && height <= highest_;) {
    qsizetype end = text_.indexOf(QChar::ParagraphSeparator, from);
    if (end < 0) end = text_.size();
    const qsizetype newline = QStringView(text_).sliced(from, end - from).indexOf(u'\n');
    if (newline >= 0) end = from + newline;
    QTextLayout layout(text_.sliced(from, end - from), font());
    layout.setTextOption(Wrapping());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(lineWidth);
      height += line.height();
    }
    layout.endLayout();
    from = end + 1;
  }
  return std::min(static_cast<int>(std::ceil(height)) + 2, highest_);
}

QSize BoxText::sizeHint() const {
  const int width =
      std::min(fontMetrics().horizontalAdvance(text_.left(kBoxPieceLength)) + 8, kWidestLine);
  return {width, heightForWidth(width)};
}

QSize BoxText::minimumSizeHint() const { return sizeHint(); }

void FitBoxText(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  // A text that fits a line keeps the box's own label, whose text can be
  // selected.
  if (label == nullptr || box.layout() == nullptr ||
      label->fontMetrics().horizontalAdvance(label->text().left(kBoxPieceLength)) <= kWidestLine) {
    return;
  }
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const int highest = std::max(48, screen->availableGeometry().height() - kBoxBesidesText);
  auto* text = new BoxText(label->text(), highest, &box);
  text->setObjectName(QStringLiteral("BoxText"));
  delete box.layout()->replaceWidget(label, text);
  label->hide();
}
