#pragma once
// The About box's texts and links, apart from its window: what it says,
// where its two link lines lead, and the AboutOpen flag it keeps.
#include <QString>
#include <QUrl>

namespace tw {

struct WindowsState;

struct AboutTexts {
    QString product;  // the product line
    QString version;  // the version line
    QString author;   // "作者:" and the author
    QString webLine;  // "欢迎访问网站:" and where the web link leads
    QString mailLine; // "电子信箱：" and the mail address
    QString note;     // composed when the box loads
};

struct AboutLinks {
    QUrl web;  // the project's README, installed or in the source tree
    QUrl mail; // a new message to the project, subject "Tunewell v3"
};

// The address the build gave (TUNEWELL_CONTACT).
QString aboutContact();
// The program's version, the build's (the project's version in CMake), as
// --version says it too.
QString aboutVersion();
// The README the web link opens: the installed one (relative to the
// program, so a moved installation still finds it), one in the program's
// own folder, or the source tree's for a program run where it was built;
// the installed place when none is there.
QString readmeLocation(const QString &programDir);
AboutLinks aboutLinks(const QString &programDir);

// Load of the box: AboutOpen, and the texts with the note composed now.
AboutTexts AboutLoad(WindowsState &windows, const QString &programDir);
// Unload of the box.
void AboutUnload(WindowsState &windows);
// A link line's click: hands the link to the desktop; whether a browser or
// a mail program took it is not reported (the box closes either way).
void openAboutLink(const QUrl &url);

} // namespace tw
