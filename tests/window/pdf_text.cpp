#include "pdf_text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#endif

namespace window_test {

namespace {

// Under wine, the host's path of a Windows file (wine's own kernel32 export
// says which); nothing elsewhere, Windows included.
std::optional<QString> HostPath(const QString& file) {
#ifdef _WIN32
  using UnixName = char* (*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return std::nullopt;
  const std::wstring native = QDir::toNativeSeparators(file).toStdWString();
  char* name = unix_name(native.c_str());
  if (name == nullptr) return std::nullopt;
  const QString path = QString::fromUtf8(name);
  HeapFree(GetProcessHeap(), 0, name);
  return path;
#else
  (void)file;
  return std::nullopt;
#endif
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wine starts a host program but cannot wait for it or learn its status:
// the host's shell runs the reader into a file and then writes the status
// into another, which is waited for.
std::optional<QString> ReadOnHost(const QString& reader, const QString& pdf, const QString& host_pdf) {
  const QString text = pdf + QStringLiteral(".txt");
  const QString status = pdf + QStringLiteral(".status");
  const std::optional<QString> host_text = HostPath(text);
  const std::optional<QString> host_status = HostPath(status);
  if (!host_text || !host_status) return QString();
  const QString script = QStringLiteral("\"$0\" \"$1\" \"$2\"; echo $? > \"$3.part\" && mv \"$3.part\" \"$3\"");
  if (!QProcess::startDetached(QStringLiteral("Z:\\bin\\sh"),
                               {QStringLiteral("-c"), script, *HostPath(reader), host_pdf, *host_text,
                                *host_status})) {
    return QString();
  }
  const QDeadlineTimer deadline(30000);
  while (!QFile::exists(status) && !deadline.hasExpired()) QThread::msleep(50);
  if (ReadAll(status).trimmed() != "0") {
    qWarning("%s could not read %s", qPrintable(reader), qPrintable(pdf));
    return QString();
  }
  return QString::fromUtf8(ReadAll(text));
}

}  // namespace

std::optional<QString> PdfText(const QString& pdf) {
  QString reader = qEnvironmentVariable("TAVORETH_PDFTOTEXT");
  if (reader.isEmpty()) reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (reader.isEmpty()) return std::nullopt;
  if (const std::optional<QString> host_pdf = HostPath(pdf)) return ReadOnHost(reader, pdf, *host_pdf);
  QProcess process;
  process.start(reader, {pdf, QStringLiteral("-")});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    qWarning("%s could not read %s", qPrintable(reader), qPrintable(pdf));
    return QString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace window_test
