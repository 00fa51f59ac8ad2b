#pragma once

// A test's own files, read and written whole with Qt.

#include <QByteArray>
#include <QString>

namespace window_test {

// The file's bytes, or "(unreadable)".
QByteArray ReadBytes(const QString& path);

// Fails the test where the file cannot be written whole.
void WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace window_test
