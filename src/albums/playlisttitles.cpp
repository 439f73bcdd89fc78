/*
 * Reads the open album's track titles off the window's thread and writes them into the playlist
 * entries once the read ends. The album path and file list are captured when the read starts. The
 * result is dropped unless that same album and list are still the ones showing, so a late read
 * never labels another album's entries.
 */
#include "albums/playlisttitles.h"

#include "base/app.h"
#include "base/displaytext.h"
#include "base/offthread.h"
#include "mp3info/tagreader.h"
#include "platform/paths.h"

namespace tw {

void showPlayListTitles(App &app)
{
    const PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayList.isEmpty())
        return;
    const QString album = st.List1[st.CurAlbum];
    const QStringList files = st.PlayList;
    runOffThread(
        &app.events,
        [folder = FixPath(album), files] {
            QStringList titles;
            for (const QString &file : files)
                titles << displayText(readTrackTags(folder + file).title);
            return titles;
        },
        [&app, album, files](const std::optional<QStringList> &titles) {
            const PlayerState &now = app.st;
            if (!titles || app.shuttingDown() || now.PlayList != files || now.CurAlbum < 0
                || now.CurAlbum >= now.List1.size() || now.List1[now.CurAlbum] != album)
                return; // another album's list shows by now
            // Index i matches files, which equals PlayList here; an empty title leaves the file
            // name standing in that entry.
            for (qsizetype i = 0; i < titles->size(); ++i)
                if (!titles->at(i).isEmpty())
                    app.ui.setPlayListEntry(int(i), titles->at(i));
        });
}

} // namespace tw
