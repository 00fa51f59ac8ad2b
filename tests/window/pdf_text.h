#pragma once

// The text of a printed PDF, as poppler's pdftotext reads it back, for the
// tests of printing. TAVORETH_PDFTOTEXT names the reader where the PATH does
// not have it: the Windows build's tests, under wine, are given the host's
// /usr/bin/pdftotext as Z:\usr\bin\pdftotext, which the host runs on the
// host's path of the PDF.

#include <optional>

#include <QString>

namespace window_test {

// The pages' text (UTF-8 decoded), or nothing where there is no reader.
std::optional<QString> PdfText(const QString& pdf);

}  // namespace window_test
