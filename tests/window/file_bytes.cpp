/*
 * Reads and writes whole files without newline translation, as neither open uses text mode.
 */
#include "file_bytes.h"

#include <QFile>
#include <QTest>

namespace window_test {

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
  // write() may only have buffered the bytes, so a full disk can first show here.
  QVERIFY(file.flush());
}

}  // namespace window_test
