#pragma once

// The window's recovery copy of its unsaved texts (see files/recovery_store.h):
// written every few seconds while they change, the open cell editor's text
// included; a copy that cannot be written said once in the window, where a
// screen reader hears it; and the copies of windows that ended uncleanly
// offered, each in a box of its own with its time and file name, and kept
// until the user takes or discards it.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/recovery_store.h"

class QLabel;
class QMenuBar;
class QTimer;
class QWidget;

class RecoveryCopies final : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // The form's texts as a system file, as they stand on screen, where
    // they differ from what was saved; nullopt where they do not. Read once
    // a tick: reading every cell costs as much as the texts are long.
    std::function<std::optional<std::string>()> unsaved_texts;
    // The file open, or empty.
    std::function<QString()> file;
    // Puts a left copy's texts in the form; false where it could not or the
    // user kept the form's own unsaved texts.
    std::function<bool(const files::LeftCopy&)> restore;
  };
  RecoveryCopies(QWidget& form, QMenuBar& bar, Hooks hooks);
  ~RecoveryCopies() override;

  // Keeps this window's copy in `folder` (nullopt: no folder is known, which
  // is said), checked every `interval`. Without this call none is kept.
  void Keep(const std::optional<QString>& folder, std::chrono::milliseconds interval);
  bool Kept() const { return store_ != nullptr; }

  // The texts changed (a cell, the count, an open editor's text).
  void NoteChange();
  // Writes the copy now where the texts are unsaved; returns whether they
  // are safe in it (false where it could not be written).
  bool WriteNow();
  // After a save: this window's copy is needless; another window's offered
  // copy stays.
  void RemoveOwn();
  // The window closes with nothing unsaved.
  void End();

  // Moves the one copy that earlier versions kept in `folder`
  // (recovery.tsv, recovery-origin.txt) among the left copies.
  void TakeInOldCopy(const QString& folder);

  // Offers, in a box each, the copies of windows that ended uncleanly.
  void Offer();

 private:
  void Tick();
  void Said(const files::RecoveryProblem& problem);
  void Unsaid();
  void OfferOne(const files::LeftCopy& copy);
  // Whether the copy's texts went into the form.
  bool Take(const files::LeftCopy& copy);

  QWidget& form_;
  QLabel* notice_ = nullptr;
  Hooks hooks_;
  std::unique_ptr<files::RecoveryStore> store_;
  QTimer* timer_ = nullptr;
  std::string written_;
  bool copy_stands_ = false;
  bool changed_ = false;
  // Whether the notice is up: the last attempt failed to write the copy.
  bool said_ = false;
};
