#include "albums/trackload.h"

#include "albums/loudness.h"
#include "albums/scan.h"
#include "albums/stepping.h"
#include "albums/trackskip.h"
#include "base/app.h"
#include "mp3info/tagreader.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace tw {

QString trackCounter(int n, int m) { return QCoreApplication::translate("TrackLoad", "Track %1 of %2").arg(n).arg(m); }

void showTrackCounter(App &app)
{
    const PlayerState &st = app.st;
    if (app.modes.RandomOn())
        app.shown.setCounter(st.RandomPos + 1, static_cast<int>(st.RandomList.size()));
    else
        app.shown.setCounter(st.PlayListIndex + 1, static_cast<int>(st.PlayList.size()));
    app.ui.setLabel(Label::LbTrack, trackCounter(app.shown.now().NowTrack, app.shown.now().NowTrackCount));
}

void LoadTrack(App &app)
{
    const PlayerState &st = app.st;
    LoadState &mine = app.own<LoadState>();
    Display &ui = app.ui;

    // The counter first, so a file the player refuses still shows its number.
    showTrackCounter(app);

    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayListIndex < 0
        || st.PlayListIndex >= st.PlayList.size())
        return;
    const QString album = st.List1[st.CurAlbum];
    const QString entry = st.PlayList[st.PlayListIndex];
    const QString path = FixPath(album) + entry;
    ++mine.LoadSerial;
    mine.LoadBack = st.StepBack;
    if (!st.Skipping)
        mine.SkipTried.clear(); // reached by the user or the player: a new run of skips
    app.Mplay.setFileName(path);
    // A file the player refuses is still shown, so that nothing of the
    // track before stays on the labels; then it is skipped.
    const bool accepted = !app.Mplay.FileName().isEmpty();
    mine.AwaitingStream = accepted;
    if (accepted)
        app.Mplay.Play();

    const QString folderName = displayText(relativeAlbumName(st.Dir1, album));
    clsMP3 &mp3 = app.mp3;
    mp3.setFullName(path);
    mp3.ReadMP3Info();
    // After Play: the tags are no part of the way from a key to the sound.
    const TrackTags tags = readTrackTags(path, TagParts::Text, &mp3);
    applyReplayGain(app, path, tags.replayGain);

    // Each text from the ID3v2 tag where it has one, else APEv2, else ID3v1.
    QString albumText = folderName;
    QString title;
    if (tags.found) {
        albumText = displayText(tags.artist) + QStringLiteral(" - ") + displayText(tags.album);
        title = displayText(tags.title);
    }
    // The class keeps the fields of an earlier file when this one has no
    // header; those figures must not be shown as this track's.
    const bool header = mp3.HeaderFound();
    ui.setLabel(Label::KBPS, header ? mp3.BitRate() : QString());
    ui.setLabel(Label::KHZ, header ? mp3.SampleRate() : QString());
    if (albumText == QStringLiteral(" - "))
        albumText = folderName;
    if (title.isEmpty())
        title = displayText(entry.chopped(qMin<qsizetype>(4, entry.size())));
    NowShowing now;
    now.NowAlbum = albumText;
    now.NowTitle = title;
    now.NowArtist = displayText(tags.artist);
    now.NowAlbumTitle = tags.album.isEmpty() ? folderName : displayText(tags.album);
    now.NowTrackNumber = tags.trackNumber > 0 ? tags.trackNumber : st.PlayListIndex + 1;
    now.NowPlayTime = mp3.HeaderFound() ? mp3.PlayTime() : -1;
    ui.setLabel(Label::LbAlbum, albumText);
    ui.setLabel(Label::LbTrackName, title);

    ui.setLabelToolTip(Label::LbTrackName, displayText(path));
    ui.setLabelToolTip(Label::LbAlbum, displayText(album));
    ui.setCaption(title);
    if (accepted)
        prepareNextTrack(app);
    emit app.events.captionChanged(title);
    app.shown.setTrack(now);
    if (!accepted)
        trackUnplayable(app);
}

} // namespace tw
