#pragma once
// A reader of desktop entries as the Desktop Entry Specification describes
// them, so that tests see what a file manager would start.
#include <QString>
#include <QStringList>

#include <optional>

namespace tw::test {

// The raw value of key in the [Desktop Entry] group; nothing when absent.
inline std::optional<QString> desktopEntryValue(const QByteArray &file, const QString &key)
{
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

// The program and arguments an Exec value starts for one file (%f):
// first the escapes of a string value are undone, then the quoting, then
// the field codes. Nothing when the value breaks the rules.
inline std::optional<QStringList> execArguments(const QString &value, const QString &file)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            unescaped += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case u's':
            unescaped += u' ';
            break;
        case u'n':
            unescaped += u'\n';
            break;
        case u't':
            unescaped += u'\t';
            break;
        case u'r':
            unescaped += u'\r';
            break;
        case u'\\':
            unescaped += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }

    struct Arg {
        QString text;
        bool quoted = false;
    };
    QList<Arg> args;
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    Arg cur;
    bool have = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == u' ') {
            if (have)
                args << cur;
            cur = {};
            have = false;
        } else if (c == u'"') {
            have = cur.quoted = true;
            for (++i;; ++i) {
                if (i >= unescaped.size())
                    return std::nullopt; // unterminated
                const QChar q = unescaped[i];
                if (q == u'"')
                    break;
                if (q == u'`' || q == u'$')
                    return std::nullopt; // must have been escaped
                if (q == u'\\') {
                    if (++i >= unescaped.size() || !QStringLiteral("\"`$\\").contains(unescaped[i]))
                        return std::nullopt;
                }
                cur.text += unescaped[i];
            }
        } else {
            if (reserved.contains(c))
                return std::nullopt; // must have been quoted
            cur.text += c;
            have = true;
        }
    }
    if (have)
        args << cur;

    QStringList argv;
    for (const Arg &a : args) {
        if (!a.quoted && a.text == QStringLiteral("%f")) {
            argv << file;
            continue;
        }
        QString out;
        for (qsizetype i = 0; i < a.text.size(); ++i) {
            if (a.text[i] != u'%') {
                out += a.text[i];
            } else if (i + 1 < a.text.size() && a.text[i + 1] == u'%') {
                out += u'%';
                ++i;
            } else {
                return std::nullopt; // a field code inside an argument
            }
        }
        argv << out;
    }
    return argv;
}

} // namespace tw::test
