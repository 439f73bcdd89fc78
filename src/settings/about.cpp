/*
 * Builds the About window's texts and links from build-time macros and translated strings.
 * AboutLoad marks the window open in WindowsState and fills AboutTexts, and AboutUnload clears
 * that mark. readmeLocation feeds both the displayed web line and the link from aboutLinks, so
 * both name the same file. openAboutLink passes a chosen link to the desktop.
 */
#include "settings/about.h"

#include "base/playerstate.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

#ifndef TUNEWELL_DOC_FROM_BIN
// Resolved against the program's folder; a build may define another path.
#define TUNEWELL_DOC_FROM_BIN "../share/doc/tunewell"
#endif
#ifndef TUNEWELL_SOURCE_README
// Empty by default, and readmeLocation skips an empty candidate.
#define TUNEWELL_SOURCE_README ""
#endif

namespace tw {
namespace {

const char *const kAuthor = "The Tunewell developers";
// QT_TRANSLATE_NOOP only marks the string for collection; it is translated when passed through
// text().
const char *const kStudio = QT_TRANSLATE_NOOP("About", "Tunewell 项目");
// Signs the note, after its blanks: short enough to stay on that line.
const char *const kSignature = QT_TRANSLATE_NOOP("About", "Tunewell 开发者");

QString text(const char *source) { return QCoreApplication::translate("About", source); }

QString composeNote()
{
    const QString author = QString::fromUtf8(kAuthor);
    // The note has three lines: the thanks with studio and author filled in, the request for
    // suggestions, and the signature pushed right by 35 spaces.
    return text(QT_TRANSLATE_NOOP("About", "本汉化版由 %1 (%2) 制作，谢谢使用！欢迎访问网站，了解我们的其他作品。"))
               .arg(text(kStudio), author)
           + u'\n' + text(QT_TRANSLATE_NOOP("About", "如你在使用中有任意建议或意见,请致信给:")) + u'\n'
           + QString(35, u' ') + text(kSignature);
}

} // namespace

QString aboutContact() { return QStringLiteral(TUNEWELL_CONTACT); }
QString aboutVersion() { return QStringLiteral(TUNEWELL_VERSION); }

QString readmeLocation(const QString &programDir)
{
    const QString installed =
        QDir::cleanPath(FixPath(programDir) + QStringLiteral(TUNEWELL_DOC_FROM_BIN) + QStringLiteral("/README.md"));
    // Candidates are tried in order: the installed doc folder, a README beside the program, then
    // the source tree's copy. The first existing file wins; when none exists, the installed path
    // is still returned so the link has a target.
    const QString candidates[] = {installed, FixPath(programDir) + QStringLiteral("README.md"),
                                  QStringLiteral(TUNEWELL_SOURCE_README)};
    for (const QString &c : candidates)
        if (!c.isEmpty() && QFileInfo(c).isFile())
            return c;
    return installed;
}

AboutLinks aboutLinks(const QString &programDir)
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(aboutContact());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Tunewell v3"));
    mail.setQuery(query);
    return {QUrl::fromLocalFile(readmeLocation(programDir)), mail};
}

AboutTexts AboutLoad(WindowsState &windows, const QString &programDir)
{
    // The flag is raised here and stays set until AboutUnload is called.
    windows.AboutOpen = true;
    AboutTexts t;
    t.product = QStringLiteral("Tunewell");
    t.version = text(QT_TRANSLATE_NOOP("About", "V%1 汉化版")).arg(aboutVersion());
    t.author = text(QT_TRANSLATE_NOOP("About", "作者:")) + QString::fromUtf8(kAuthor);
    t.webLine =
        text(QT_TRANSLATE_NOOP("About", "欢迎访问网站:")) + QDir::toNativeSeparators(readmeLocation(programDir));
    t.mailLine = text(QT_TRANSLATE_NOOP("About", "电子信箱：")) + aboutContact();
    t.note = composeNote();
    return t;
}

void AboutUnload(WindowsState &windows) { windows.AboutOpen = false; }

void openAboutLink(const QUrl &url) { QDesktopServices::openUrl(url); }

} // namespace tw
