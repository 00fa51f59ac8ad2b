#include "desktop/FormFont.h"

#include <QFont>
#include <QString>
#include <QStringList>

void InstallFormFontSubstitutes() {
  // VL Gothic first: at the form's 12 px its full stop is a square dot and its
  // comma has a tail, where IPA Gothic's full stop is a slant that reads as a
  // comma. Both draw digits and Latin letters half an em wide, as the form's
  // family does, so that an answer of 15 digits fits its 109-pixel column;
  // Noto Sans CJK JP is the wider fallback.
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("VL Gothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP")});
}
