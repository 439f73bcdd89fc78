#pragma once
// The album browser names an album as its tags do: the album title of its
// first track. A title is read off the window's thread the first time its
// entry is asked for (only the entries shown are), so opening the browser on
// a large collection reads nothing; the folder's name stands until then and
// wherever the tags name no album.
#include <QHash>
#include <QObject>
#include <QSet>
#include "base/albumlist.h"

#include <QString>

namespace tw {

class AlbumTitles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new album list (the album folders, List1): what was read of the last
    // one goes, and answers still on their way for it are dropped.
    void reset(const AlbumList &folders);

    // The album title of album's tags, for showing; empty while it is read
    // and when the tags name none. The first question starts the reading.
    QString title(int album);

signals:
    // album's title is read (titleRead follows a reading that found none too).
    void titleRead(int album);

private:
    AlbumList folders_;
    QHash<int, QString> titles_;
    QSet<int> asked_;
    quint64 generation_ = 0;
};

} // namespace tw
