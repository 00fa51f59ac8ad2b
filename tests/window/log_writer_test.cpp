// The log writer on a bare pane: what it counts against the capacity, which
// lines it drops, and that its lines join into the same text.

#include <QTest>
#include <string>
#include <vector>

#include "log/LogDocument.h"
#include "log/LogPane.h"
#include "log/LogWriter.h"

class LogWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void utf16Length_data();
  void utf16Length();
  void capacity_data();
  void capacity();
  void olderCalculationsGiveWay_data();
  void olderCalculationsGiveWay();
  void piecesJoinWithoutGaps();
  void undoLeavesTheLinesInPlace();
};

void LogWriterTest::utf16Length_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("ASCII") << "del*keisuu-3.33333333333333";
  QTest::newRow("three-byte characters") << "一列終了";
  QTest::newRow("two-byte characters") << "été";
  QTest::newRow("outside the BMP") << "a😀b";
  // Longer than the words counted between two sums of the lanes, every
  // width of character falling on every byte of a word.
  QTest::newRow("a long line of every width") << QString("x一é😀 ").repeated(700);
  QTest::newRow("a long line of continuation bytes") << QString("一").repeated(1000) + "a";
}

void LogWriterTest::utf16Length() {
  QFETCH(QString, text);
  QCOMPARE(Utf16Length(text.toStdString()), text.size());
}

void LogWriterTest::capacity_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<qsizetype>("capacity");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("accepted");
  // "Log" is 3 characters; each line costs its length and its line break.
  // Where a line is dropped, the note follows on a line of its own.
  const QString note = "\n" + QString::fromUtf8(kLogFullNote.data(), kLogFullNote.size());
  QTest::newRow("fits exactly") << "Log" << qsizetype{10} << QStringList{"abcdef"} << "Log\nabcdef"
                                << 1;
  QTest::newRow("one short") << "Log" << qsizetype{9} << QStringList{"abcdef"} << "Log" + note << 0;
  QTest::newRow("after a drop, no shorter line either")
      << "Log" << qsizetype{13} << QStringList{"abcdef", "xyz", "a"} << "Log\nabcdef" + note << 1;
  QTest::newRow("counted in UTF-16 units, not bytes")
      << "Log" << qsizetype{8} << QStringList{"一列終了"} << "Log\n一列終了" << 1;
  QTest::newRow("a character outside the BMP counts two")
      << "Log" << qsizetype{6} << QStringList{"😀", "x"} << "Log\n😀" + note << 1;
  QTest::newRow("an empty pane takes the first line without a break")
      << "" << qsizetype{3} << QStringList{"abc"} << "abc" << 1;
  QTest::newRow("a trailing empty line is filled")
      << "Log\n"
      << qsizetype{7} << QStringList{"abc"} << "Log\nabc" << 1;
  QTest::newRow("typed text counts") << QString(50, u'x') << qsizetype{52} << QStringList{"a", "b"}
                                     << QString(50, u'x') + "\na" + note << 1;
  QTest::newRow("already past capacity")
      << "Log" << qsizetype{2} << QStringList{""} << "Log" + note << 0;
  // Said once: a log that ends with the note gets no second one.
  QTest::newRow("full already") << "Log" + note << qsizetype{2} << QStringList{"a"} << "Log" + note
                                << 0;
  QTest::newRow("empty lines") << "Log" << qsizetype{5} << QStringList{"", "", ""}
                               << "Log\n\n" + note << 2;
}

void LogWriterTest::capacity() {
  QFETCH(QString, before);
  QFETCH(qsizetype, capacity);
  QFETCH(QStringList, lines);
  QFETCH(QString, after);
  QFETCH(int, accepted);
  LogPane pane;
  pane.setPlainText(before);
  std::vector<bool> results;
  {
    LogWriter writer(pane, capacity);
    for (const QString& line : lines) results.push_back(writer.Append(line.toStdString()));
  }
  QCOMPARE(pane.toPlainText(), after);
  std::vector<bool> expected(lines.size(), false);
  std::fill_n(expected.begin(), accepted, true);
  QCOMPARE(results, expected);
}

namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

}  // namespace

// Calculations, one after the other, into a log with room for a few lines:
// each calculation's lines, and the user's text typed after one.
void LogWriterTest::olderCalculationsGiveWay_data() {
  QTest::addColumn<qsizetype>("capacity");
  QTest::addColumn<QList<QStringList>>("calculations");
  QTest::addColumn<QString>("typedAfterFirst");
  QTest::addColumn<QString>("after");
  const QString trimmed = Text(kLogTrimmedNote);
  const QString full = Text(kLogFullNote);
  const qsizetype note = trimmed.size();
  // Lines longer than the note, each costing 31 with its line end.
  const QString a(30, u'a'), b(30, u'b'), c(30, u'c'), d(30, u'd'), e(30, u'e'), f(30, u'f');
  QTest::newRow("both fit: nothing goes")
      << qsizetype{3 + 3 * 31} << QList<QStringList>{{a}, {b, c}} << ""
      << QStringList{"Log", a, b, c}.join(u'\n');
  QTest::newRow("the one before goes whole, the log's first line with it")
      << note + 2 * 31 << QList<QStringList>{{a, b}, {c, d}} << ""
      << QStringList{trimmed, c, d}.join(u'\n');
  QTest::newRow("as many go as the latest needs, oldest first")
      << note + 3 * 31 << QList<QStringList>{{a}, {b}, {c}, {d, e, f}} << ""
      << QStringList{trimmed, d, e, f}.join(u'\n');
  QTest::newRow("the user's text after an older calculation stays")
      << note + 6 + 2 * 31 << QList<QStringList>{{a}, {b, c}} << "typed"
      << QStringList{trimmed, "typed", b, c}.join(u'\n');
  QTest::newRow("the latest larger than the log: its first lines, then the note")
      << note + 2 * 31 << QList<QStringList>{{a}, {b, c, d}} << ""
      << QStringList{trimmed, b, c, full}.join(u'\n');
  QTest::newRow("the note that the log was full goes with its calculation")
      << note + 31 << QList<QStringList>{{a, b, c}, {d}} << ""
      << QStringList{trimmed, d}.join(u'\n');
}

void LogWriterTest::olderCalculationsGiveWay() {
  QFETCH(qsizetype, capacity);
  QFETCH(QList<QStringList>, calculations);
  QFETCH(QString, typedAfterFirst);
  QFETCH(QString, after);
  LogPane pane;
  pane.setPlainText(QStringLiteral("Log"));
  for (qsizetype c = 0; c < calculations.size(); ++c) {
    {
      LogWriter writer(pane, capacity, pane.BeginCalculation());
      for (const QString& line : calculations[c]) writer.Append(line.toStdString());
    }
    if (c == 0 && !typedAfterFirst.isEmpty()) {
      QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(&pane, Qt::Key_Return);
      QTest::keyClicks(&pane, typedAfterFirst);
    }
  }
  QCOMPARE(pane.toPlainText(), after);
  // The log's room is what it was made with, but for the full note.
  QVERIFY(pane.TextSize() <= capacity || after.endsWith(Text(kLogFullNote)));
}

void LogWriterTest::piecesJoinWithoutGaps() {
  // Enough lines for several of the store's blocks; the numbering shows any
  // line lost, doubled or split at a block's edge.
  const int count = 200'000;
  LogPane pane;
  pane.setPlainText(QStringLiteral("Log"));
  QStringList expected = {QStringLiteral("Log")};
  {
    LogWriter writer(pane, kLogCapacity);
    for (int i = 0; i < count; ++i) {
      const std::string line = "一列終了 " + std::to_string(i) + std::string(i % 64, '.');
      QVERIFY(writer.Append(line));
      expected << QString::fromStdString(line);
    }
  }
  QCOMPARE(pane.Lines().Count(), count + 1);
  QVERIFY(pane.toPlainText() == expected.join(u'\n'));
}

void LogWriterTest::undoLeavesTheLinesInPlace() {
  LogPane pane;
  pane.setPlainText(QStringLiteral("Log"));
  QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&pane, "typed");
  {
    LogWriter writer(pane, kLogCapacity);
    QVERIFY(writer.Append("pivot:1,del:-3.33333333333333"));
  }
  QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(pane.toPlainText(), QStringLiteral("Logtyped\npivot:1,del:-3.33333333333333"));
}

QTEST_MAIN(LogWriterTest)
#include "log_writer_test.moc"
