#pragma once

// A text that wraps at the width it is given: at a space where it can, and
// anywhere in a run too long for a line, so that a pasted text without spaces
// never runs past the edge. Stands in for a message box's label, which only
// wraps at spaces and cuts such a run at the box's edge.

#include <QString>
#include <QWidget>

class QMessageBox;
class QTextLayout;

class WrappingText : public QWidget {
  Q_OBJECT

 public:
  explicit WrappingText(QString text, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays the text out in lines of `width` and returns the height they take.
  int Layout(QTextLayout& layout, int width) const;

  QString text_;
};

// Puts a wrapping text in place of the box's label where the text is longer
// than a line; the box's text stays as it was.
void WrapBoxText(QMessageBox& box);
