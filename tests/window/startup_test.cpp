// What main sets up before the form: the desktop identity and icon, and Qt's
// own texts in the user's language.

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "form_driver.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "Unit1.h"

using window_test::Find;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void desktopEntryAndIconOfTheWindow();
  void qtTextsFollowTheLocale_data();
  void qtTextsFollowTheLocale();
};

void StartupTest::desktopEntryAndIconOfTheWindow() {
  InstallDesktopIdentity();
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.tavoreth.Tavoreth"));
  const TForm1 form;
  const QIcon icon = form.windowIcon();
  // QVERIFY2 names the first size the icon doesn't list, which a bare contains check would not
  // show.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
  }
  // The sizes are drawn from the icon, not scaled from a missing file.
  QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

// Both C and en_US expect Qt's untranslated source texts; the ampersand is the mnemonic marker
// that action texts carry.
void StartupTest::qtTextsFollowTheLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("undo");
  QTest::addColumn<QString>("cancel");
  QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan)
                         << QStringLiteral("元に戻す(&U)") << QStringLiteral("キャンセル");
  QTest::newRow("C") << QLocale::c() << QStringLiteral("&Undo") << QStringLiteral("Cancel");
  QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                         << QStringLiteral("&Undo") << QStringLiteral("Cancel");
}

void StartupTest::qtTextsFollowTheLocale() {
  QFETCH(QLocale, locale);
  QFETCH(QString, undo);
  QFETCH(QString, cancel);
  // Declared before the form, so it is destroyed after the widgets that use its texts. A
  // QTranslator removes itself from the application when destroyed, which keeps the Japanese texts
  // out of the rows that follow.
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations(locale);
  const TForm1 form;
  // createStandardContextMenu passes ownership to the caller, hence the unique_ptr.
  const std::unique_ptr<QMenu> menu(Find<QLineEdit>(form, "Edit1")->createStandardContextMenu());
  // Undo comes first in the menu, and its text may carry the shortcut after a tab: "&Undo\tCtrl+Z"
  // is cut to "&Undo", while a text without a tab stays whole.
  QCOMPARE(menu->actions().first()->text().section(u'\t', 0, 0), undo);
  // Built only once the translator is in place, because the standard buttons get their texts when
  // they are created.
  const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
  // The form's own captions are never translated.
  QCOMPARE(Find<QPushButton>(form, "Button2")->text(), QStringLiteral("Ｃｌｏｓｅ"));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
