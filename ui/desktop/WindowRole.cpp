/*
 * Gives Qt's accessibility layer a factory that answers for one widget class.
 */
#include "desktop/WindowRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace {

QAccessibleInterface* FormInterface(const QString& className, QObject* object) {
  // A null answer leaves the object to Qt's other factories and defaults.
  if (className != u"TForm1" || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void InstallWindowRole() {
  static const bool installed = [] {
    QAccessible::installFactory(&FormInterface);
    return true;
  }();
  (void)installed;
}
