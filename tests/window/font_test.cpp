// The family that stands in for the form's font, and the width it gives the
// longest answers. On a Japanese Windows the form's own family is installed
// and draws instead.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "form_driver.h"

using window_test::Find;

class FontTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void everyControlDrawsInTheFormFamilyOrVlGothic();
  void numberCharactersAreHalfAnEmWide();
  void theLongestAnswerFitsItsCell();

 private:
  std::unique_ptr<TForm1> form_;
};

namespace {

const QString kFormFamily = QStringLiteral("ＭＳ Ｐゴシック");

bool FormFamilyInstalled() { return QFontDatabase::hasFamily(kFormFamily); }

}  // namespace

void FontTest::everyControlDrawsInTheFormFamilyOrVlGothic() {
  const QString expected = FormFamilyInstalled() ? kFormFamily : QStringLiteral("VL Gothic");
  QCOMPARE(QFontInfo(form_->font()).family(), expected);
  for (const QWidget* control : form_->findChildren<QWidget*>()) {
    QVERIFY2(QFontInfo(control->font()).family() == expected, qPrintable(control->objectName()));
  }
}

// A negative answer of 15 digits below 1 is 18 characters; at 6 px each it
// needs 108 px of the answer cell.
void FontTest::numberCharactersAreHalfAnEmWide() {
  if (FormFamilyInstalled()) QSKIP("the form's own family draws; its widths are its own");
  const QFontMetrics metrics(Find<QTableWidget>(*form_, "StringGrid3")->font());
  for (const QChar ch : QStringLiteral("0123456789.,-+E")) {
    QVERIFY2(metrics.horizontalAdvance(ch) == 6, qPrintable(QString(ch)));
  }
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("-0.872340425531915")), 108);
}

// Whichever family draws, the longest answer is not cut off in its column.
void FontTest::theLongestAnswerFitsItsCell() {
  const auto* answers = Find<QTableWidget>(*form_, "StringGrid3");
  const QFontMetrics metrics(answers->font());
  QVERIFY(metrics.horizontalAdvance(QStringLiteral("-0.872340425531915")) <
          answers->columnWidth(0));
}

QTEST_MAIN(FontTest)
#include "font_test.moc"
