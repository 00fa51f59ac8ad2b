#include "desktop/ApplicationTitle.h"

#include <QFileInfo>

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  const QString stem = name.left(name.indexOf(u'.'));
  if (stem.isEmpty()) return stem;
  // A first character outside the Basic Multilingual Plane is two UTF-16 units.
  const qsizetype first = stem.front().isHighSurrogate() && stem.size() > 1 ? 2 : 1;
  return stem.left(first) + stem.mid(first).toLower();
}
