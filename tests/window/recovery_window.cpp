// A window in a process of its own, for the tests that end it as the system
// does (kill -9, SIGTERM): it keeps its recovery copy in FOLDER, types TEXT
// into the coefficient of variable 1 in row 1, and prints "ready" once the
// test may end it.
//
//   recovery_window FOLDER TEXT committed   Return pressed; ready once the
//                                           copy holds the text
//   recovery_window FOLDER TEXT editor      the cell editor left open; ready
//                                           once the copy holds the text
//   recovery_window FOLDER TEXT signal      Return pressed, no copy written
//                                           until a SIGTERM, SIGHUP or
//                                           SIGINT; ready
//                                           at once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "Unit1.h"
#include "desktop/TerminationSignals.h"
#include "files/SystemDocument.h"
#include "form_driver.h"

namespace {

bool CopyHolds(const QString& folder, const QString& text) {
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.copy")}, QDir::Files)) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) return true;
  }
  return false;
}

void SayReady() {
  std::puts("ready");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 4) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString text = QString::fromLocal8Bit(argv[2]);
  const QString mode = QString::fromLocal8Bit(argv[3]);
  TForm1 form;
  EndCleanlyOnTermination([&form] { form.Document().EndWithoutClosing(); });
  form.show();
  QApplication::setActiveWindow(&form);
  if (!QTest::qWaitForWindowActive(&form)) return 3;
  const bool by_signal = mode == QStringLiteral("signal");
  form.Document().KeepRecoveryCopies(folder, by_signal
                                                 ? std::chrono::milliseconds(std::chrono::hours(1))
                                                 : std::chrono::milliseconds(20));
  auto& grid = *window_test::Find<QTableWidget>(form, "StringGrid2");
  if (mode == QStringLiteral("editor")) {
    window_test::TypeIntoCellWithoutReturn(grid, 1, 1, text);
  } else {
    window_test::TypeIntoCell(grid, 1, 1, text);
  }
  if (by_signal) {
    SayReady();
  } else {
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, [poll, folder, text] {
      if (!CopyHolds(folder, text)) return;
      poll->stop();
      SayReady();
    });
    poll->start(10);
  }
  return application.exec();
}
