/*
 * Supplies the accessibility interfaces that Qt asks for when a screen reader inspects the steps
 * view, its format list or its announcer. StepsInterfaces picks the interface by class name and
 * becomes known to Qt through InstallStepsAccessibility. The announcer works by events: Say
 * changes the label's text and then reports it, and the interface gives that text back as the
 * name.
 */
#include "steps/StepsAccessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QWidget>
#include <mutex>

namespace {

class NamedListInterface final : public QAccessibleWidget {
 public:
  explicit NamedListInterface(NamedList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return List()->accessibleName();
      case QAccessible::Value:
        return List()->currentText();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // Taken from the popup's visibility at the moment of asking, so there is no stored flag to
    // keep in step with the list.
    state.expanded = List()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
  }

  // The list of formats, as Qt's own combo box offers it.
  int childCount() const override { return 1; }
  // The popup's view is the single child, at index 0; indexOfChild has to give the same answer in
  // reverse.
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == List()->view() ? 0 : -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // Pressing and showing the menu both open the popup; other actions go to the base class.
    if (action == showMenuAction() || action == pressAction()) {
      List()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  NamedList* List() const { return static_cast<NamedList*>(widget()); }
};

class AnnouncerInterface final : public QAccessibleWidget {
 public:
  explicit AnnouncerInterface(Announcer* announcer)
      : QAccessibleWidget(announcer, QAccessible::AlertMessage) {}
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? static_cast<QLabel*>(widget())->text()
                                     : QAccessibleWidget::text(kind);
  }
};

// Qt tries installed factories with an object's class name and then those of its base classes.
// Returning null leaves the object to the others, so ordinary widgets keep their usual interfaces.
// The names must match the classes' own, or the casts below would not apply.
QAccessibleInterface* StepsInterfaces(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("Announcer")) {
    return new AnnouncerInterface(static_cast<Announcer*>(object));
  }
  if (class_name == QLatin1String("StepsView") && object->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  if (class_name == QLatin1String("NamedList")) {
    return new NamedListInterface(static_cast<NamedList*>(object));
  }
  return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("Announcement"));
  setTextFormat(Qt::PlainText);
  // Present, so that it can appear, but of no size to see.
  setFixedSize(1, 1);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Announcer::Say(const QString& text) {
  // The text is set before the events go out, so that a reader asking for the name in response
  // gets the new one.
  setText(text);
  // Appearing again costs a layout of the view: only for a screen reader.
  if (QAccessible::isActive()) {
    hide();
    show();
  }
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void InstallStepsAccessibility() {
  static std::once_flag installed;
  // A second installation would only put the same factory in Qt's list again.
  std::call_once(installed, [] { QAccessible::installFactory(&StepsInterfaces); });
}
