#pragma once
// The album list of a collection: a hundred thousand folder paths in one
// buffer, each path as the bytes the system spells it (lossless for any
// name, see platform/paths.h) and, since the list is sorted, only as what
// differs from the path before it. An album costs a few bytes, not a string
// and a heap block of its own. The paths come in blocks of sixteen; a
// block's first path is kept as what differs from the first of the block
// before, and every sixteenth block's first is whole, so that any path is
// found by reading at most thirty short entries. Only where the blocks
// start is kept.
// Copies share the buffer until one of them changes (a scan that starts
// while the browser still shows the old list makes its own).
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QByteArray>

#include <initializer_list>
#include <iterator>

namespace tw {

class AlbumList {
public:
    AlbumList() = default;
    AlbumList(std::initializer_list<QString> albums);
    AlbumList(const QStringList &albums);

    qsizetype size() const { return d_ ? d_->count : 0; }
    bool isEmpty() const { return size() == 0; }

    // The path of album i.
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    QString front() const { return at(0); }
    QString last() const { return at(size() - 1); }

    qsizetype indexOf(QStringView album) const;
    bool contains(QStringView album) const { return indexOf(album) >= 0; }

    void append(QStringView album);
    AlbumList &operator<<(QStringView album)
    {
        append(album);
        return *this;
    }
    void clear() { d_.reset(); }
    // Gives back what growing left unused, once the list is whole.
    void squeeze();

    QStringList toStringList() const;
    // Both are the same list, not merely equal ones: nothing was added to
    // either since one was copied from the other.
    bool sharesWith(const AlbumList &other) const { return d_ == other.d_; }

    friend bool operator==(const AlbumList &a, const AlbumList &b);
    friend bool operator==(const AlbumList &a, const QStringList &b) { return a == AlbumList(b); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator(const AlbumList *list, qsizetype i) : list_(list), i_(i) {}
        QString operator*() const { return list_->at(i_); }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }

    private:
        const AlbumList *list_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Each entry is the length the path shares with the one before (with
    // the first of the block before, for a block's first; none for a whole
    // one), the length of the rest and the rest, the lengths as base-128
    // numbers.
    QByteArray bytesAt(qsizetype i) const;
    struct Data : QSharedData {
        QByteArray bytes;
        QList<quint32> blockStarts; // where entries 0, 16, 32 ... start in bytes
        qsizetype count = 0;
        QByteArray last;      // the last path whole, for the next one's shared part
        QByteArray lastFirst; // the first path of the last block, whole
    };
    QExplicitlySharedDataPointer<Data> d_;
};

// The album browser's names: each album's path after the collection root,
// the root itself "" (then one empty end mark). Made from the album list
// without copying it.
class AlbumNameList {
public:
    AlbumNameList() = default;
    AlbumNameList(const AlbumList &albums, qsizetype rootLength) : albums_(albums), rootLength_(rootLength) {}

    // The names and the end mark; none before the first album list.
    qsizetype size() const { return albums_.isEmpty() ? 0 : albums_.size() + 1; }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    QStringList toStringList() const;
    bool sharesWith(const AlbumNameList &other) const
    {
        return albums_.sharesWith(other.albums_) && rootLength_ == other.rootLength_;
    }
    friend bool operator==(const AlbumNameList &a, const QStringList &b) { return a.toStringList() == b; }

private:
    AlbumList albums_;
    qsizetype rootLength_ = 0;
};

} // namespace tw
