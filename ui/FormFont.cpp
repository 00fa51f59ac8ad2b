#include "ui/FormFont.h"

#include <QFont>
#include <QString>
#include <QStringList>

void InstallFormFontSubstitutes() {
  // IPA Gothic's digits and Latin letters are half an em wide, as the form's
  // family has them, so that an answer of 15 digits fits its 109-pixel
  // column; Noto Sans CJK JP is the wider fallback.
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
}
