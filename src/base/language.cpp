/*
 * Chooses the interface language from the environment. It installs the matching Qt translators,
 * which stay in place only as long as a Translators object exists.
 */
#include "base/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tw {

Language chooseLanguage(const Environment &env)
{
    const QByteArray forced = env("TUNEWELL_LANG");
    if (forced == "zh")
        return Language::Chinese;
    if (forced == "en")
        return Language::English;
    // Without TUNEWELL_LANG, the first entry of LANGUAGE decides; if that is empty, the first
    // non-empty value of LC_ALL, LC_MESSAGES and LANG decides. LANG=zh_CN.UTF-8 gives Chinese, and
    // nothing set gives English.
    QByteArray first = env("LANGUAGE").split(':').value(0);
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!first.isEmpty())
            break;
        first = env(name);
    }
    return first.startsWith("zh") ? Language::Chinese : Language::English;
}

Language chooseLanguage()
{
    return chooseLanguage([](const char *name) { return qgetenv(name); });
}

QString catalogueFile(Language language)
{
    // Only English has a catalogue, because the source texts are already Chinese; the empty name
    // means there is nothing to load.
    return language == Language::English ? QStringLiteral(":/i18n/tunewell_en.qm") : QString();
}

Translators::Translators(Language language)
{
    auto install = [this](auto load) {
        // A translator is kept only when it both loads and installs, and is deleted at once
        // otherwise, so installed_ holds exactly what the destructor must remove.
        auto *t = new QTranslator;
        if (load(*t) && QCoreApplication::installTranslator(t)) {
            installed_.append(t);
            return true;
        }
        delete t;
        return false;
    };
    const QString catalogue = catalogueFile(language);
    // catalogueLoaded_ is true when no catalogue is needed.
    catalogueLoaded_ = catalogue.isEmpty() || install([&](QTranslator &t) { return t.load(catalogue); });
    // Qt's own texts are English; only Chinese needs its catalogue, from the
    // system's translations (qt6-translations-l10n) when they are there.
    if (language == Language::Chinese)
        qtLoaded_ = install([](QTranslator &t) {
            return t.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        });
    else
        qtLoaded_ = true;
}

Translators::~Translators()
{
    for (QTranslator *t : installed_) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace tw
