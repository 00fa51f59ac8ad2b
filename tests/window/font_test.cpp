// The family that stands in for the form's font, and the width it gives the
// longest answers.

#include <memory>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTest>

#include "form_driver.h"
#include "Unit1.h"

using window_test::Find;

class FontTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void everyControlDrawsInVlGothic();
  void numberCharactersAreHalfAnEmWide();

 private:
  std::unique_ptr<TForm1> form_;
};

void FontTest::everyControlDrawsInVlGothic() {
  QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("VL Gothic"));
  for (const QWidget* control : form_->findChildren<QWidget*>()) {
    QVERIFY2(QFontInfo(control->font()).family() == QStringLiteral("VL Gothic"),
             qPrintable(control->objectName()));
  }
}

// A negative answer of 15 digits below 1 is 18 characters; at 6 px each it
// needs 108 px of the answer cell.
void FontTest::numberCharactersAreHalfAnEmWide() {
  const QFontMetrics metrics(Find<QTableWidget>(*form_, "StringGrid3")->font());
  for (const QChar ch : QStringLiteral("0123456789.,-+E")) {
    QVERIFY2(metrics.horizontalAdvance(ch) == 6, qPrintable(QString(ch)));
  }
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("-0.872340425531915")), 108);
}

QTEST_MAIN(FontTest)
#include "font_test.moc"
