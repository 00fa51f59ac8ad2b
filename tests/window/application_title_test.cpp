// The title an application without one of its own gets from its executable.

#include <QTest>

#include "desktop/ApplicationTitle.h"

// Runs ApplicationTitle over a table of paths, once for each data row. The rows expect the file
// name up to its first dot, with the first character kept as it is and the rest in lower case.
class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void fromExecutablePath_data();
  void fromExecutablePath();
};

void ApplicationTitleTest::fromExecutablePath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("/usr/local/bin/tavoreth") << "/usr/local/bin/tavoreth" << "tavoreth";
  QTest::newRow("TAVORETH.EXE") << "TAVORETH.EXE" << "Tavoreth";
  QTest::newRow("cut at the first dot") << "/opt/Tavoreth.Setup.exe" << "Tavoreth";
  // The dot in v1.2 must not cut anything: only the part after the last slash counts.
  QTest::newRow("a dot in the directory") << "/opt/v1.2/TOOL" << "Tool";
  QTest::newRow("only the first keeps its case") << "/bin/aBC" << "abc";
  QTest::newRow("a leading dot leaves nothing") << "/home/me/.hidden" << "";
  QTest::newRow("no name") << "" << "";
  QTest::newRow("non-ASCII letters") << "/x/ÉCOLE.bin" << "École";
  // This letter takes two UTF-16 units, which must stay together as the first character.
  QTest::newRow("a first character outside the BMP") << "/x/𝐀BC" << "𝐀bc";
}

void ApplicationTitleTest::fromExecutablePath() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

QTEST_MAIN(ApplicationTitleTest)
#include "application_title_test.moc"
