/*
 * Keeps the steps view's choices and its last position in QSettings. The controls are first set
 * from the kept values and only then connected, so that later changes are stored as they happen.
 * The closing position is stored with a digest of the system it belongs to, and ClosedPlace gives
 * it back only when the digest of the record at hand is the same.
 */
#include "steps/StepsSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QSettings>
#include <QStringList>

#include "files/AppSettings.h"

namespace {

const QString kFormat = QStringLiteral("StepsView/numberFormat");
const QString kInMatrix = QStringLiteral("StepsView/exactInMatrix");
const QString kFractions = QStringLiteral("StepsView/exactFractions");
const QString kPlace = QStringLiteral("StepsView/closedAt");
const QString kSystem = QStringLiteral("StepsView/closedOnSystem");

// The key is captured by value because the connection outlives this call; with the box as context,
// it ends when the box is destroyed.
void KeepSwitch(QCheckBox& box, const QString& key) {
  box.setChecked(QSettings().value(key, false).toBool());
  QObject::connect(&box, &QCheckBox::toggled, &box,
                   [key](bool checked) { StoreSetting(key, checked); });
}

// The system as read (N and every stored value's bits), as a short digest:
// enough to tell whether a step belongs to it.
QString SystemDigest(const CalculationRecord& record) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  // Without a first stage there is no checkpoint to restore, and the empty digest tells the caller
  // so.
  if (checkpoints.StagesBegun() < 1) return {};
  solver::EquationStore store;
  checkpoints.Restore(1, store);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const int n = store.VarCount;
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
  // The order is part of the digest: N, then for each equation its constant and its coefficients.
  // Changing it would make places kept by earlier runs stop matching. Raw bytes are hashed, so 0.0
  // and -0.0 count as different.
  for (int r = 1; r <= n; ++r) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&store.oya[r]), sizeof(double)));
    for (int c = 1; c <= n; ++c) {
      hash.addData(
          QByteArrayView(reinterpret_cast<const char*>(&store.keisuu[c][r]), sizeof(double)));
    }
  }
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

void KeepChoices(QComboBox& format, QCheckBox& exact_in_matrix, QCheckBox& exact_fractions) {
  const int kept = QSettings().value(kFormat, 0).toInt();
  // A kept index outside the list is ignored: with six formats, 6 or -1 leaves the current choice.
  if (kept >= 0 && kept < format.count()) format.setCurrentIndex(kept);
  QObject::connect(&format, &QComboBox::currentIndexChanged, &format,
                   [](int index) { StoreSetting(kFormat, index); });
  KeepSwitch(exact_in_matrix, kInMatrix);
  KeepSwitch(exact_fractions, kFractions);
}

void KeepClosedPlace(const CalculationRecord& record, const solver::StepPlace& place) {
  StoreSettings({{kSystem, SystemDigest(record)},
                 {kPlace, QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(static_cast<int>(place.kind))
                              .arg(place.i)
                              .arg(place.member)
                              .arg(place.k)
                              .arg(place.row)}});
}

std::optional<solver::StepPlace> ClosedPlace(const CalculationRecord& record) {
  QSettings settings;
  const QString digest = SystemDigest(record);
  // The test for an empty digest is needed because a missing setting also reads as an empty
  // string, and the two would compare equal.
  if (digest.isEmpty() || settings.value(kSystem).toString() != digest) return std::nullopt;
  const QStringList fields = settings.value(kPlace).toString().split(u' ');
  if (fields.size() != 5) return std::nullopt;
  solver::StepPlace place;
  // toInt gives 0 for a field that is not a number. Ranges are not checked here; the view's
  // IndexOfPlace does that against the record.
  place.kind = static_cast<solver::StepKind>(fields[0].toInt());
  place.i = fields[1].toInt();
  place.member = fields[2].toInt();
  place.k = fields[3].toInt();
  place.row = fields[4].toInt();
  return place;
}
