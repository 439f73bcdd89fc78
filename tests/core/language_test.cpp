// The language of the texts: chosen from the environment as Qt reads the
// user's languages, and the English catalogue and Qt's own Chinese texts
// installed and taken off again.
#include "base/commandtable.h"
#include "base/language.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>

using namespace tw;

namespace {

TEST(Language, ChosenFromTheEnvironment)
{
    const Language zh = Language::Chinese, en = Language::English;
    const struct {
        QMap<QByteArray, QByteArray> env;
        Language want;
    } rows[] = {
        {{}, en},
        {{{"LANG", "zh_CN.UTF-8"}}, zh},
        {{{"LANG", "zh_TW.UTF-8"}}, zh},
        {{{"LANG", "zh_CN"}}, zh},
        {{{"LANG", "en_US.UTF-8"}}, en},
        {{{"LANG", "de_DE.UTF-8"}}, en},
        {{{"LANG", "C.UTF-8"}}, en},
        {{{"LANG", "POSIX"}}, en},
        // LC_MESSAGES over LANG, LC_ALL over both, LANGUAGE's first entry over all.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, zh},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, en},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, zh},
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, en},
        {{{"LANGUAGE", "zh_CN:en"}, {"LC_ALL", "C.UTF-8"}}, zh},
        {{{"LANGUAGE", "fr:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, en},
        {{{"LANGUAGE", ""}, {"LANG", "zh_CN.UTF-8"}}, zh},    // set but empty: as if not set
        {{{"LANGUAGE", ":zh"}, {"LANG", "en_US.UTF-8"}}, en}, // an empty first entry counts as none: LANG
        // TUNEWELL_LANG decides over the locale; another value is no choice.
        {{{"TUNEWELL_LANG", "en"}, {"LANGUAGE", "zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, en},
        {{{"TUNEWELL_LANG", "zh"}, {"LANG", "en_US.UTF-8"}}, zh},
        {{{"TUNEWELL_LANG", "fr"}, {"LANG", "zh_CN.UTF-8"}}, zh},
        {{{"TUNEWELL_LANG", "EN"}, {"LANG", "zh_CN.UTF-8"}}, zh},
    };
    for (const auto &r : rows) {
        QByteArray shown;
        for (auto it = r.env.begin(); it != r.env.end(); ++it)
            shown += it.key() + '=' + it.value() + ' ';
        SCOPED_TRACE(shown.toStdString());
        EXPECT_EQ(chooseLanguage([&](const char *name) { return r.env.value(name); }), r.want);
    }
}

// The texts as a window gets them, in each language, and back to the
// written ones once the translators are gone.
TEST(Language, TranslatorsGiveTheTextsOfTheirLanguage)
{
    test::ensureCoreApp();
    const CommandRow &pause = commandRow(Cmd::Pause);
    const CommandRow &restore = commandRow(Cmd::MiniBar);
    {
        const Translators english(Language::English);
        EXPECT_TRUE(english.catalogueLoaded());
        EXPECT_EQ(hotSpotToolTip(pause), "Pause (C)");
        EXPECT_EQ(miniButtonToolTip(restore), "Restore (Tab)");
        EXPECT_EQ(commandText(commandRow(Cmd::SeekForward).menuCaption), "Num + Five seconds on");
        EXPECT_EQ(QCoreApplication::translate("tw::Options", "选项设置"), "Options");
        // Qt's own buttons stay in Qt's English.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    }
    EXPECT_EQ(hotSpotToolTip(pause), "暂停 (C)");
    {
        const Translators chinese(Language::Chinese);
        EXPECT_EQ(hotSpotToolTip(pause), "暂停 (C)");
        EXPECT_EQ(QCoreApplication::translate("tw::Options", "选项设置"), "选项设置");
        if (!chinese.qtLoaded())
            GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// Every text of the command table has its English in the catalogue, which
// is not the written text (the catalogue's completeness as a whole is
// scripts/test.d/translations').
TEST(Language, EveryCommandTextHasItsEnglish)
{
    test::ensureCoreApp();
    const Translators english(Language::English);
    ASSERT_TRUE(english.catalogueLoaded());
    for (const CommandRow &row : commandTable())
        for (const char *text : {row.menuCaption, row.toolTip, row.miniToolTip, row.accessibleName})
            if (text) {
                const QString english = commandText(text);
                EXPECT_NE(english, QString::fromUtf8(text));
                EXPECT_FALSE(english.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << english.toStdString();
            }
}

} // namespace
