#include "files/RecoveryCopies.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string_view>
#include <utility>

namespace {

const QString kProgram = QStringLiteral("Tavoreth");

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::filesystem::path PathOf(const QString& folder) {
#ifdef _WIN32
  return std::filesystem::path(folder.toStdWString());
#else
  return std::filesystem::path(folder.toStdString());
#endif
}

QString OfferText(const files::LeftCopy& copy) {
  const QDateTime time = QDateTime::fromSecsSinceEpoch(
      std::chrono::duration_cast<std::chrono::seconds>(copy.written.time_since_epoch()).count());
  const QString file = copy.origin.empty() ? QStringLiteral("(名前のない連立方程式)")
                                           : QFileInfo(FromUtf8(copy.origin)).fileName();
  return QStringLiteral(
             "保存されないまま終了したウィンドウの内容があります。復元しますか?\n\n"
             "ファイル: %1\n最後に書かれた日時: %2")
      .arg(file, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

}  // namespace

RecoveryCopies::RecoveryCopies(QWidget& form, QMenuBar& bar, Hooks hooks)
    : QObject(&form), form_(form), hooks_(std::move(hooks)) {
  notice_ = new QLabel(&bar);
  notice_->setObjectName(QStringLiteral("RecoveryNotice"));
  notice_->setText(QStringLiteral("復元用の写しを保存できません"));
  notice_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; padding: 0 6px; }"));
  bar.setCornerWidget(notice_, Qt::TopRightCorner);
  // Shown only while there is something to say.
  notice_->hide();
}

RecoveryCopies::~RecoveryCopies() = default;

void RecoveryCopies::Keep(const std::optional<QString>& folder,
                          std::chrono::milliseconds interval) {
  store_ = std::make_unique<files::RecoveryStore>(folder ? std::optional(PathOf(*folder))
                                                         : std::nullopt);
  written_.clear();
  copy_stands_ = false;
  if (const auto& problem = store_->Problem()) {
    Said(*problem);
  } else {
    Unsaid();
  }
  if (timer_ == nullptr) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &RecoveryCopies::Tick);
  }
  timer_->start(interval);
  // Texts typed before the store was there are written at the first tick.
  changed_ = true;
}

void RecoveryCopies::NoteChange() { changed_ = true; }

// Reading every cell costs as much as the texts are long: an idle form is
// not read again.
void RecoveryCopies::Tick() {
  if (!changed_) return;
  WriteNow();
}

bool RecoveryCopies::WriteNow() {
  if (!store_) return false;
  const std::optional<std::string> unsaved = hooks_.unsaved_texts();
  if (!unsaved) {
    // Back to what was saved (an undo, say): an old copy would offer texts
    // the file already holds.
    if (copy_stands_) RemoveOwn();
    changed_ = false;
    return true;
  }
  const std::string& texts = *unsaved;
  if (copy_stands_ && texts == written_) {
    changed_ = false;
    return true;
  }
  const QByteArray origin = hooks_.file().toUtf8();
  if (const std::optional<files::RecoveryProblem> problem = store_->Write(
          std::string_view(origin.constData(), static_cast<std::size_t>(origin.size())), texts)) {
    // Tried again at the next tick: `changed_` stays.
    Said(*problem);
    return false;
  }
  written_ = texts;
  copy_stands_ = true;
  changed_ = false;
  Unsaid();
  return true;
}

void RecoveryCopies::RemoveOwn() {
  if (!store_) return;
  store_->Remove();
  written_.clear();
  copy_stands_ = false;
}

void RecoveryCopies::End() {
  if (!store_) return;
  store_->End();
  copy_stands_ = false;
}

void RecoveryCopies::Said(const files::RecoveryProblem& problem) {
  const QString detail = FromUtf8(files::DescribeProblem(problem));
  notice_->setToolTip(detail);
  notice_->setAccessibleName(notice_->text());
  notice_->setAccessibleDescription(detail);
  // Said once: a failure that goes on changes nothing on screen.
  if (said_) return;
  said_ = true;
  notice_->show();
  QAccessibleEvent alert(notice_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void RecoveryCopies::Unsaid() {
  said_ = false;
  notice_->hide();
}

namespace {

// The bytes of a plain file (not a link), if it has no more than `most`.
std::optional<QByteArray> PlainFileBytes(const QString& path, qint64 most) {
  const QFileInfo info(path);
  if (!info.isFile() || info.isSymLink() || info.size() > most) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.read(most + 1);
  if (bytes.size() > most || file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

}  // namespace

void RecoveryCopies::TakeInOldCopy(const QString& folder) {
  if (!store_ || !store_->Usable() || folder.isEmpty()) return;
  const QString copy = QDir(folder).filePath(QStringLiteral("recovery.tsv"));
  const QString origin = QDir(folder).filePath(QStringLiteral("recovery-origin.txt"));
  // The grids' texts; a larger file is no copy of theirs.
  constexpr qint64 kLargestCopy = qint64{64} << 20;
  const std::optional<QByteArray> texts = PlainFileBytes(copy, kLargestCopy);
  if (!texts) return;
  const QByteArray name = PlainFileBytes(origin, 1 << 16).value_or(QByteArray());
  const auto view = [](const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  };
  // The old files go only once the copy stands among the others.
  if (store_->Leave(view(name), view(*texts))) return;
  QFile::remove(copy);
  QFile::remove(origin);
}

void RecoveryCopies::Offer() {
  if (!store_) return;
  for (const files::LeftCopy& copy : store_->ClaimLeftCopies()) OfferOne(copy);
}

void RecoveryCopies::OfferOne(const files::LeftCopy& copy) {
  auto* box = new QMessageBox(QMessageBox::Information, kProgram, OfferText(copy),
                              QMessageBox::NoButton, &form_);
  box->setObjectName(QStringLiteral("RecoveryOffer"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  QPushButton* restore = box->addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
  restore->setObjectName(QStringLiteral("RestoreButton"));
  QPushButton* discard = box->addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
  discard->setObjectName(QStringLiteral("DiscardButton"));
  box->addButton(QStringLiteral("後で"), QMessageBox::RejectRole)
      ->setObjectName(QStringLiteral("LaterButton"));
  // 後で, Escape or the box's close button leave the copy for the next
  // start: this window holds it meanwhile, so no other offers it.
  connect(box, &QMessageBox::buttonClicked, this,
          [this, restore, discard, copy](QAbstractButton* button) {
            if (button == restore && !Take(copy)) {
              // Not taken (the user kept this window's own unsaved texts): offered
              // again, as it was.
              QTimer::singleShot(0, this, [this, copy] { OfferOne(copy); });
            }
            if (button == discard) store_->Discard(copy.id);
          });
  box->show();
}

bool RecoveryCopies::Take(const files::LeftCopy& copy) {
  if (!hooks_.restore(copy)) return false;
  changed_ = true;
  // The texts are this window's now: the left copy goes only once this
  // window's own copy holds them.
  if (WriteNow()) store_->Discard(copy.id);
  return true;
}
