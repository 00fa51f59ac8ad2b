#pragma once

#include <memory>

class QLocale;
class QTranslator;

// Qt's own texts (the context menus of the entry, the cell editors and the
// log; the standard buttons) in the language of the locale, as installed with
// Qt. The form's captions are fixed and never translated. The translations
// stay in force while the returned translator lives; none when Qt has none
// for the locale's language.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale);
