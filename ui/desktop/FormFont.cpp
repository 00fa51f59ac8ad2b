#include "desktop/FormFont.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QFontDatabase>
#endif

namespace {

const QString kFormFamily = QStringLiteral("ＭＳ Ｐゴシック");

#ifdef Q_OS_WIN
// Built into the program (the resource "form_font"), so that the texts render
// on a Windows without any Japanese font; loaded once per process.
void LoadCarriedVlGothic() {
  static const int font_id =
      QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/VL-Gothic-Regular.ttf"));
  if (font_id < 0) qWarning("VL Gothic is missing from the program's resources");
}
#endif

}  // namespace

void InstallFormFontSubstitutes() {
#ifdef Q_OS_WIN
  // A substitute counts only where the family itself is missing, so a
  // Japanese Windows keeps drawing in its own ＭＳ Ｐゴシック.
  LoadCarriedVlGothic();
  QFont::insertSubstitutions(kFormFamily, {QStringLiteral("VL Gothic")});
#else
  // VL Gothic first: at the form's 12 px its full stop is a square dot and its
  // comma has a tail, where IPA Gothic's full stop is a slant that reads as a
  // comma. Both draw digits and Latin letters half an em wide, as the form's
  // family does, so that an answer of 15 digits fits its 109-pixel column;
  // Noto Sans CJK JP is the wider fallback.
  QFont::insertSubstitutions(kFormFamily, {QStringLiteral("VL Gothic"), QStringLiteral("IPAGothic"),
                                           QStringLiteral("Noto Sans CJK JP")});
#endif
}
