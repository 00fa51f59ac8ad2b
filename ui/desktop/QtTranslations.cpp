/*
 * Loads the qtbase catalogue for a locale and installs it in the application, leaving the
 * translator to the caller to keep.
 */
#include "desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  // The widgets' texts are all in the qtbase catalogue.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Nothing has been installed yet, so the unused translator is simply freed.
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
