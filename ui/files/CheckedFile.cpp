/*
 * Joins Qt's strings and devices to the checked writer. Whole files go through SaveFileBytes in
 * one call; output that Qt produces in pieces goes through CheckedFileDevice, which passes each
 * piece to its file replacement until Commit or Abandon finishes it. Failures come back as values,
 * an empty optional meaning success, and become Japanese text here.
 */
#include "files/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::filesystem::path NativePath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString SaveFailureText(const files::WriteFailure& failure) {
  files::WriteFailure shown = failure;
  shown.path = QDir::toNativeSeparators(QString::fromUtf8(failure.path)).toStdString();
  return QString::fromStdString(files::describeFailure(shown));
}

std::optional<QString> SaveFileBytes(const QString& path, std::string_view bytes,
                                     const files::WriteOptions& options) {
  const auto failure = files::replaceFile(NativePath(path), bytes, options);
  if (!failure) return std::nullopt;
  return SaveFailureText(*failure);
}

QString OpenFailureText(const QString& path) {
  const QFileInfo info(path);
  QString reason;
  // Asked first, because a folder also exists and may be readable, and would otherwise get the
  // last, vague reason.
  if (info.isDir()) {
    reason = QStringLiteral("フォルダーです");
  } else if (!info.exists()) {
    // For a missing a/b.txt, this tells whether only b.txt is missing or the folder a as well.
    reason = QFileInfo(info.absolutePath()).isDir() ? QStringLiteral("ファイルがありません")
                                                    : QStringLiteral("フォルダーがありません");
  } else if (!info.isReadable()) {
    reason = QStringLiteral("読み込みが許可されていません");
  } else {
    reason = QStringLiteral("読み込めないファイルです");
  }
  return QStringLiteral("「%1」を開けません: %2").arg(QDir::toNativeSeparators(path), reason);
}

CheckedFileDevice::CheckedFileDevice(const QString& path, const files::WriteOptions& options)
    : replacement_(NativePath(path), options) {
  QIODevice::open(QIODevice::WriteOnly);
}

std::optional<files::WriteFailure> CheckedFileDevice::Commit() {
  // Closed first, so that QIODevice refuses any write that comes after the replacement is
  // finished.
  close();
  return replacement_.Commit();
}

void CheckedFileDevice::Abandon() {
  close();
  replacement_.Abandon();
}

qint64 CheckedFileDevice::readData(char*, qint64) { return -1; }

qint64 CheckedFileDevice::writeData(const char* data, qint64 size) {
  if (!replacement_.Write(std::string_view(data, static_cast<std::size_t>(size)))) return -1;
  written_ += size;
  return size;
}
