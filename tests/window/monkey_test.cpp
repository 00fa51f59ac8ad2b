// A careless user at high speed: a fixed-seed stream of random but plausible
// clicks, keys, texts, pastes, drags, resizes and calculations against the
// real form. Every error box is answered; the test fails on a crash, a
// sanitizer report, a box that does not close, or an event that holds the
// window for seconds. A seed that once failed stays in the table.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "form_driver.h"
#include "message_boxes.h"
#include "grids/GridCells.h"
#include "Unit1.h"

using window_test::Find;

namespace {

// Far more than any single event of the stream needs, even under the
// sanitizers on a busy machine; a freeze of the kind that loses a user's
// patience takes minutes.
constexpr qint64 kHangMilliseconds = 20'000;

// Characters beyond ASCII come as an input method would hand them over.
void TypeTo(QWidget& widget, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 128) {
      QTest::keyClick(&widget, static_cast<char>(ch.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

class Monkey {
 public:
  Monkey(TForm1& form, unsigned seed) : form_(form), random_(seed) {}

  // One event; returns its name.
  QString Step();

 private:
  struct Action {
    const char* name;
    int weight;
    std::function<void()> run;
  };

  int Uniform(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Uniform(0, static_cast<int>(choices.size()) - 1))];
  }
  QTableWidget& Grid() { return *Find<QTableWidget>(form_, Pick(kGrids)); }
  QWidget& Target() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? *focus : form_;
  }
  QString Text();
  void ClickCell(bool twice);
  void Key();
  void Type() { TypeTo(Target(), Text()); }
  // Keys one after another with nothing the window queued run in between, as
  // when they come faster than it handles them.
  void Burst() {
    static const std::vector<Qt::Key> kEditing = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down,
                                                  Qt::Key_Up,     Qt::Key_Tab,    Qt::Key_F2};
    ClickCell(false);
    for (int keys = Uniform(2, 8); keys > 0; --keys) {
      if (Uniform(0, 1) == 0) {
        QTest::keyClick(&Target(), Pick(kEditing));
      } else {
        Type();
      }
    }
  }
  void Count();
  void Clipboard();
  void DragHeader();
  void SelectByDrag();
  void Resize() { form_.resize(Uniform(120, 1100), Uniform(90, 800)); }
  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(form_, name), Qt::LeftButton); }

  const std::vector<Action>& Actions();

  static inline const std::vector<const char*> kGrids = {"StringGrid1", "StringGrid2",
                                                         "StringGrid3"};
  TForm1& form_;
  std::mt19937 random_;
  std::vector<Action> actions_;
};

QString Monkey::Text() {
  static const std::vector<QString> kTexts = {
      "1", "0.7", "-0.3", "2", "1e3", "1E-5", "0", "x", "", " ", "12", "99", "100",
      "1.5e308", "-", ".", "1,5", "３", "計算", "\t", "0.000001", "9999999999999999999"};
  return Pick(kTexts);
}

void Monkey::ClickCell(bool twice) {
  QTableWidget& grid = Grid();
  const QPoint at(Uniform(0, grid.viewport()->width() - 1), Uniform(0, grid.viewport()->height() - 1));
  if (twice) {
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
  } else {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
  }
}

void Monkey::Key() {
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  static const std::vector<Press> kPresses = {
      {Qt::Key_F2, {}},          {Qt::Key_Return, {}},       {Qt::Key_Escape, {}},
      {Qt::Key_Tab, {}},         {Qt::Key_Backtab, {}},      {Qt::Key_Left, {}},
      {Qt::Key_Right, {}},       {Qt::Key_Up, {}},           {Qt::Key_Down, {}},
      {Qt::Key_Home, {}},        {Qt::Key_End, {}},          {Qt::Key_Delete, {}},
      {Qt::Key_Backspace, {}},   {Qt::Key_A, Qt::ControlModifier},
      {Qt::Key_C, Qt::ControlModifier},  {Qt::Key_V, Qt::ControlModifier},
      {Qt::Key_X, Qt::ControlModifier},  {Qt::Key_Z, Qt::ControlModifier},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier},
      {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Space, {}}};
  const Press& press = Pick(kPresses);
  QTest::keyClick(&Target(), press.key, press.modifiers);
}

void Monkey::Count() {
  static const std::vector<QString> kCounts = {"0", "1", "2", "3", "12", "99", "100", "",
                                               "abc", "-1", "2.5", "1e1", " 2", "２"};
  QLineEdit& count = *Find<QLineEdit>(form_, "Edit1");
  count.setFocus();
  count.selectAll();
  TypeTo(count, Pick(kCounts));
}

void Monkey::Clipboard() {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  switch (Uniform(0, 4)) {
    case 0:
      clipboard.setMimeData(new QMimeData);
      break;
    case 1:
      clipboard.setText(Text());
      break;
    case 2:
      clipboard.setText("1\t2\n3\t4\n");
      break;
    case 3:
      clipboard.setText(QString(Uniform(1, 200'000), u'7'));
      break;
    default:
      clipboard.setText("0.5 1.5\r\nLog\n\n" + QString(3'000, u'x'));
  }
}

void Monkey::DragHeader() {
  QTableWidget& grid = Grid();
  QHeaderView& header = Uniform(0, 1) == 0 ? *grid.horizontalHeader() : *grid.verticalHeader();
  if (header.isHidden() || header.count() < 2) return;
  const int from = Uniform(0, 4);
  const int to = Uniform(0, 4);
  if (from != to && to < header.count() && from < header.count()) {
    window_test::DragSection(header, from, to);
  }
}

void Monkey::SelectByDrag() {
  QWidget& area = Uniform(0, 1) == 0 ? *Grid().viewport()
                                     : *Find<QAbstractScrollArea>(form_, "Log")->viewport();
  const QPoint from(Uniform(0, area.width() - 1), Uniform(0, area.height() - 1));
  const QPoint to(Uniform(0, area.width() - 1), Uniform(0, area.height() - 1));
  QTest::mousePress(&area, Qt::LeftButton, {}, from);
  QTest::mouseMove(&area, to);
  QTest::mouseRelease(&area, Qt::LeftButton, {}, to);
}

const std::vector<Monkey::Action>& Monkey::Actions() {
  if (!actions_.empty()) return actions_;
  actions_ = {
      {"click a cell", 12, [this] { ClickCell(false); }},
      {"double-click a cell", 4, [this] { ClickCell(true); }},
      {"key", 30, [this] { Key(); }},
      {"type", 20, [this] { Type(); }},
      {"keys faster than the window", 6, [this] { Burst(); }},
      {"count", 3, [this] { Count(); }},
      {"clipboard", 4, [this] { Clipboard(); }},
      {"focus the log", 3, [this] { Find<QWidget>(form_, "Log")->setFocus(); }},
      {"drag a header", 3, [this] { DragHeader(); }},
      {"select by dragging", 3, [this] { SelectByDrag(); }},
      {"resize", 2, [this] { Resize(); }},
      {"SetDefault", 3, [this] { Click("SetDefault"); }},
      {"計算", 6, [this] { Click("Button1"); }},
  };
  return actions_;
}

QString Monkey::Step() {
  const std::vector<Action>& actions = Actions();
  int total = 0;
  for (const Action& action : actions) total += action.weight;
  int pick = Uniform(0, total - 1);
  for (const Action& action : actions) {
    if (pick < action.weight) {
      action.run();
      return QString::fromUtf8(action.name);
    }
    pick -= action.weight;
  }
  return {};
}

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void randomEventsLeaveTheWindowWorking_data();
  void randomEventsLeaveTheWindowWorking();
};

void MonkeyTest::randomEventsLeaveTheWindowWorking_data() {
  QTest::addColumn<unsigned>("seed");
  QTest::addColumn<int>("events");
  QTest::newRow("seed 20261222") << 20261222u << 4000;
  QTest::newRow("seed 7") << 7u << 4000;
}

void MonkeyTest::randomEventsLeaveTheWindowWorking() {
  QFETCH(unsigned, seed);
  QFETCH(int, events);
  qInfo("seed %u, %d events", seed, events);
  // What the view says when an editor's entry arrives after the editor has
  // gone: an entry lost or put into another cell.
  QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
  window_test::MessageBoxes boxes;
  TForm1 form;
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  Monkey monkey(form, seed);
  QStringList trail;
  for (int i = 0; i < events; ++i) {
    QElapsedTimer clock;
    clock.start();
    trail = (trail << monkey.Step()).mid(std::max<qsizetype>(0, trail.size() - 15));
    QCoreApplication::processEvents();
    const QString where = QStringLiteral("seed %1, event %2 after: %3")
                              .arg(seed).arg(i).arg(trail.join(QStringLiteral(", ")));
    QVERIFY2(clock.elapsed() < kHangMilliseconds, qPrintable("held the window: " + where));
    QVERIFY2(QApplication::activeModalWidget() == nullptr, qPrintable("box left up: " + where));
    // Ｃｌｏｓｅ, pressed from the keyboard, ends the program; the stream
    // goes on as if it had been started again.
    if (!form.isVisible()) form.show();
    // The offscreen platform hands the activation back to no window when a
    // box closes; a user's next click would bring it back.
    if (QApplication::activeWindow() != &form) QApplication::setActiveWindow(&form);
  }
  qInfo("%zu error boxes answered, log of %lld characters", boxes.Take().size(),
        static_cast<long long>(window_test::LogText(form).size()));

  // Still a working window: the sample gives its answers.
  auto& count = *Find<QLineEdit>(form, "Edit1");
  window_test::TypeInto(count, "2");
  for (QTableWidget* grid : form.findChildren<QTableWidget*>()) {
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
      for (int logical = 0; logical < header->count(); ++logical) {
        header->moveSection(header->visualIndex(logical), logical);
      }
    }
  }
  QTest::mouseClick(Find<QPushButton>(form, "SetDefault"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(form, "Button1"), Qt::LeftButton);
  QCOMPARE(grid::Text(*Find<QTableWidget>(form, "StringGrid3"), 0, 1),
           QStringLiteral("0.872340425531915"));
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
