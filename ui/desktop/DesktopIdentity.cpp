#include "desktop/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSize>
#include <QString>

namespace {

// The sizes drawn from the scalable icon; a desktop picks the nearest.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

// A resource in a static library registers only when something refers to it.
static void RegisterIconResource() { Q_INIT_RESOURCE(icon); }

void InstallDesktopIdentity() {
  RegisterIconResource();
  QGuiApplication::setDesktopFileName(QStringLiteral(TAVORETH_APP_ID));
  QIcon icon;
  for (const int size : kIconSizes) {
    icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
  }
  QGuiApplication::setWindowIcon(icon);
}
