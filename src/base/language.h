#pragma once
// The language of the texts: the player's own texts are written in Chinese
// and an English catalogue ships with it (embedded, so the build tree and
// every install find it alike). Chinese locales keep the written texts,
// every other locale gets English; TUNEWELL_LANG=zh|en decides over both.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QCoreApplication;
class QTranslator;

namespace tw {

enum class Language : unsigned char { Chinese, English };

// The language for an environment, read as Qt reads the user's languages:
// the first entry of LANGUAGE (a colon-separated list), else the first set
// of LC_ALL, LC_MESSAGES and LANG; "zh..." is Chinese, anything else (also
// none, "C", "POSIX") English. A TUNEWELL_LANG of "zh" or "en" wins.
using Environment = std::function<QByteArray(const char *name)>;
Language chooseLanguage(const Environment &env);
Language chooseLanguage(); // the process's own environment

// The translators of one language installed on the application, taken off
// again when this ends: the player's catalogue (none for Chinese) and Qt's
// own texts (its dialogs' buttons) where the system has them.
class Translators {
public:
    explicit Translators(Language language);
    ~Translators();
    Translators(const Translators &) = delete;
    Translators &operator=(const Translators &) = delete;

    // The player's catalogue loaded (always for Chinese, whose texts are the
    // sources), and Qt's own found.
    bool catalogueLoaded() const { return catalogueLoaded_; }
    bool qtLoaded() const { return qtLoaded_; }

private:
    QList<QTranslator *> installed_;
    bool catalogueLoaded_ = false;
    bool qtLoaded_ = false;
};

// Where the English catalogue is, inside the program.
QString catalogueFile(Language language);

} // namespace tw
