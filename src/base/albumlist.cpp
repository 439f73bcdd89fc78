#include "base/albumlist.h"

namespace tw {

AlbumList::AlbumList(std::initializer_list<QString> albums)
{
    for (const QString &album : albums)
        append(album);
}

AlbumList::AlbumList(const QStringList &albums)
{
    for (const QString &album : albums)
        append(album);
}

QStringView AlbumList::view(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    const qsizetype start = i == 0 ? 0 : d_->ends.at(i - 1);
    return QStringView(d_->chars).sliced(start, d_->ends.at(i) - start);
}

qsizetype AlbumList::indexOf(QStringView album) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (view(i) == album)
            return i;
    return -1;
}

void AlbumList::append(QStringView album)
{
    if (!d_)
        d_ = new Data;
    else
        d_.detach(); // the others keep the list they were given
    d_->chars.append(album);
    d_->ends.append(quint32(d_->chars.size()));
}

void AlbumList::squeeze()
{
    if (!d_)
        return;
    d_.detach();
    d_->chars.squeeze();
    d_->ends.squeeze();
}

QStringList AlbumList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

bool operator==(const AlbumList &a, const AlbumList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.view(i) != b.view(i))
            return false;
    return true;
}

QStringView AlbumNameList::view(qsizetype i) const
{
    if (i >= albums_.size())
        return {}; // the end mark
    const QStringView album = albums_.view(i);
    return album.sliced(qMin(rootLength_, album.size()));
}

QStringList AlbumNameList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

} // namespace tw
