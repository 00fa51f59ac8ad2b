#pragma once

// The form's count entry and grids as a system file's texts, and back: every
// cell by where it stands on screen, as the calculation reads it.

#include <QString>

#include "files/system_file.h"

class LineEntry;
class QTableWidget;

struct FormFields {
  LineEntry& count;
  QTableWidget& constants;
  QTableWidget& coefficients;
};

files::SystemText ReadForm(const FormFields& form);
// The same with an open cell editor's text in its cell, as typed but not
// yet taken with Return.
files::SystemText ReadFormAsTyped(const FormFields& form);
// The cell editor open in one of the grids, and its grid; both null where
// none is open.
struct OpenEditor {
  LineEntry* editor = nullptr;
  QTableWidget* grid = nullptr;
};
OpenEditor OpenCellEditor(const FormFields& form);

// Replaces the count and every cell by the file's texts, as one step of the
// coefficient grid's undo history (the constant grid's own history, whose
// texts it replaces, is cleared).
void WriteForm(const FormFields& form, const files::SystemText& text, const QString& name);
