/*
 * tagText cuts a field at its first NUL and passes the rest to trimBlanks, which steps inward from
 * both ends past spaces only, so "  Rock" followed by NULs gives "Rock".
 */
#include "mp3info/tagtext.h"

namespace tw {

QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

QString tagText(QString text)
{
    const qsizetype nul = text.indexOf(QChar::Null);
    if (nul >= 0)
        text.truncate(nul);
    return trimBlanks(text);
}

} // namespace tw
