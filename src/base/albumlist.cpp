/*
 * Keeps album paths as prefix-compressed native bytes and reads them back. append writes each path
 * as the length it shares with an earlier path, then the rest, with base-128 lengths, and notes
 * where each block of sixteen starts. bytesAt rebuilds a path by jumping to the nearest whole
 * entry and replaying entries forward. at, indexOf and operator== all go through bytesAt.
 * AlbumNameList trims the root prefix off each path of its AlbumList.
 */
#include "base/albumlist.h"

#include "platform/paths.h"

namespace tw {

namespace {

constexpr qsizetype kBlock = 16; // paths to a block, and blocks from one whole path to the next

template <typename List> QStringList stringsOf(const List &list)
{
    QStringList out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        out << list.at(i);
    return out;
}

// Seven bits to a byte, lowest first, with the high bit set on every byte but the last: 300 gives
// 0xAC then 0x02.
void putNumber(QByteArray &out, quint32 n)
{
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.append(char(n));
}

// Reads back what putNumber wrote and leaves p just past it.
quint32 takeNumber(const char *&p)
{
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= quint32(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return n;
    }
}

} // namespace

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

QByteArray AlbumList::bytesAt(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    QByteArray path;
    const char *p = nullptr;
    // Each entry is added to what the one before left in path.
    const auto read = [&](bool whole) {
        const quint32 shared = whole ? 0 : takeNumber(p);
        const quint32 rest = takeNumber(p);
        // The shared length was measured against the very path now held, so it never exceeds
        // path's size.
        path.truncate(shared);
        path.append(p, rest);
        p += rest;
    };
    // For i = 37, block is 2: b runs 0 to 2 through the first entries of blocks 0 (whole), 1 and
    // 2, then j runs 33 to 37.
    const qsizetype block = i / kBlock;
    for (qsizetype b = block - block % kBlock; b <= block; ++b) {
        p = d_->bytes.constData() + d_->blockStarts.at(b);
        read(b % kBlock == 0);
    }
    for (qsizetype j = block * kBlock + 1; j <= i; ++j)
        read(false);
    return path;
}

QString AlbumList::at(qsizetype i) const { return fromNativePath(bytesAt(i)); }

qsizetype AlbumList::indexOf(QStringView album) const
{
    // Only the exact native spelling matches, and each probe rebuilds a path of up to thirty
    // entries.
    const QByteArray wanted = nativePath(album.toString());
    for (qsizetype i = 0; i < size(); ++i)
        if (bytesAt(i) == wanted)
            return i;
    return -1;
}

void AlbumList::append(QStringView album)
{
    if (!d_)
        d_ = new Data;
    else
        d_.detach(); // the others keep the list they were given
    const QByteArray path = nativePath(album.toString());
    const qsizetype i = d_->count++;
    const auto putShared = [&](const QByteArray &before) {
        const qsizetype most = qMin(path.size(), before.size());
        qsizetype shared = 0;
        while (shared < most && path.at(shared) == before.at(shared))
            ++shared;
        putNumber(d_->bytes, quint32(shared));
        return shared;
    };
    qsizetype shared = 0;
    // At a block start the shared part is measured against the block before's first path; every
    // sixteenth block writes no shared number, matching read(true).
    if (i % kBlock == 0) {
        d_->blockStarts.append(quint32(d_->bytes.size()));
        if ((i / kBlock) % kBlock != 0)
            shared = putShared(d_->lastFirst);
        d_->lastFirst = path;
    } else {
        shared = putShared(d_->last);
    }
    putNumber(d_->bytes, quint32(path.size() - shared));
    d_->bytes.append(path.constData() + shared, path.size() - shared);
    d_->last = path;
}

void AlbumList::squeeze()
{
    if (!d_)
        return;
    d_.detach();
    d_->bytes.squeeze();
    d_->blockStarts.squeeze();
}

QStringList AlbumList::toStringList() const { return stringsOf(*this); }

bool operator==(const AlbumList &a, const AlbumList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.bytesAt(i) != b.bytesAt(i))
            return false;
    return true;
}

QString AlbumNameList::at(qsizetype i) const
{
    // Any index at or past the album count is the end mark.
    if (i >= albums_.size())
        return {}; // the end mark
    const QString album = albums_.at(i);
    // qMin keeps a root longer than the path from slicing out of range.
    return album.sliced(qMin(rootLength_, album.size()));
}

QStringList AlbumNameList::toStringList() const { return stringsOf(*this); }

} // namespace tw
