#pragma once

// The window's side of the checked writer: a QIODevice over one file
// replacement, for what Qt writes to a device (the steps' page, a PDF), and
// the Japanese texts of the failures to write and to open a file.

#include <QIODevice>
#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

#include "files/checked_writer.h"

// A path as the checked writer takes it: the file system's bytes on POSIX,
// UTF-16 on Windows.
std::filesystem::path NativePath(const QString& path);

// Writes a whole file through the checked writer; the box's text where it
// failed, nothing where it succeeded.
std::optional<QString> SaveFileBytes(const QString& path, std::string_view bytes,
                                     const files::WriteOptions& options = {});

QString SaveFailureText(const files::WriteFailure& failure);

// Why `path` could not be opened for reading, in Japanese, naming the file:
// a folder, no such file, no permission to read it.
QString OpenFailureText(const QString& path);

// Written piece by piece, visible at its path only once Commit() succeeds.
// After a failed write every write returns -1 and Commit() reports the
// failure, so that a writer that does not check each write (Qt's PDF
// engine) still cannot leave a part of a file.
class CheckedFileDevice final : public QIODevice {
 public:
  explicit CheckedFileDevice(const QString& path, const files::WriteOptions& options = {});

  bool isSequential() const override { return true; }
  // Flushes and puts the file in place; the failure, if anything failed.
  std::optional<files::WriteFailure> Commit();
  // Leaves the file at the path as it was.
  void Abandon();
  const std::optional<files::WriteFailure>& Failure() const { return replacement_.Failure(); }
  qint64 Written() const { return written_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  files::FileReplacement replacement_;
  qint64 written_ = 0;
};
