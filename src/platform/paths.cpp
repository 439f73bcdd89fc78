#include "platform/paths.h"

#include <QFile>
#include <QRegularExpression>

namespace tw {

QString FixPath(const QString &path)
{
    if (path.endsWith(kSep))
        return path;
    return path + kSep;
}

QString folderForm(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSep))
        p.chop(1);
    return p.isEmpty() ? QString(kSep) : p;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool endsWithNoCase(const QString &text, const QString &suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

bool lessNoCase(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names that differ only in case still need a stable, total order.
    return c != 0 ? c < 0 : a < b;
}

bool matchesPattern(const QString &name, const QString &pattern)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }
QString fromNativePath(const QByteArray &bytes) { return QFile::decodeName(bytes); }

} // namespace tw
