#include "skin/skin.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/picturefile.h"
#include "skin/transblit.h"

#include <QImageReader>
#include <QPixmap>

// The built-in pictures live in a static library; naming their initialiser
// here keeps the linker from dropping them.
static void initDefaultSkinResources() { Q_INIT_RESOURCE(tw_default_skin); }

namespace tw {

namespace {

const char *const kPictureFiles[] = {"buttons.bmp", "controls.bmp", "plate.bmp",
                                     "rollup.bmp",  "seekback.bmp", "seekfore.bmp"};

QImage *pictureSlot(Skin &skin, int i)
{
    QImage *holders[] = {&skin.topBar, &skin.buttons, &skin.plate, &skin.rollup, &skin.seekBack, &skin.seekFore};
    return holders[i];
}

// A skin file that is there but cannot be used keeps the default in its
// place without a word to the user; the log says which and why.
void noteRefused(const QString &path, const QString &whyNot)
{
    if (!whyNot.isEmpty())
        qCWarning(lcSkin) << "skin file refused:" << path << "-" << qUtf8Printable(whyNot);
}

QImage skinPicture(const QString &path)
{
    QString whyNot;
    const QImage picture = loadPictureFile(path, QSize(), &whyNot);
    noteRefused(path, whyNot);
    return picture;
}

} // namespace

Skin defaultSkin()
{
    static const bool resourcesReady = (initDefaultSkinResources(), true);
    Q_UNUSED(resourcesReady);
    Skin skin;
    const QString base = QStringLiteral(":/tunewell/skin/");
    // Read as what they are: left to guess, even with the format named, the
    // reader loads every picture plug-in of the system (and their libraries)
    // to ask each of them.
    for (int i = 0; i < 6; ++i) {
        QImageReader reader(base + QLatin1String(kPictureFiles[i]), "bmp");
        reader.setAutoDetectImageFormat(false);
        *pictureSlot(skin, i) = toPaintFormat(reader.read());
    }
    return skin;
}

QString skinFolderOf(const QString &programFolder) { return FixPath(programFolder) + QStringLiteral("skin/"); }

void LoadSkin(const QString &skinFolder, Skin &skin)
{
    const QString folder = FixPath(skinFolder);
    QString whyNot;
    readColourInsFile(folder + QStringLiteral("color.ins"), skin.colours, &whyNot);
    noteRefused(folder + QStringLiteral("color.ins"), whyNot);
    for (int i = 0; i < 6; ++i) {
        const QImage picture = skinPicture(folder + QLatin1String(kPictureFiles[i]));
        if (!picture.isNull())
            *pictureSlot(skin, i) = toPaintFormat(picture);
    }
    for (int i = 0; i < kSkinIcons; ++i) {
        const QImage icon = skinPicture(folder + QStringLiteral("icon%1.ico").arg(i));
        if (!icon.isNull())
            skin.icons[i] = icon;
    }
}

std::vector<CursorTarget> cursorTargets(int icon)
{
    using K = CursorTarget::Kind;
    auto hs = [](HotSpot h) { return CursorTarget{K::HotSpot, h}; };
    switch (icon) {
    case IconWindow:
        return {CursorTarget{K::Window}};
    case IconExitMuteStop:
        return {hs(HotSpot::HsExit), hs(HotSpot::HsMute), hs(HotSpot::HsStop)};
    case IconBarButtons:
        return {hs(HotSpot::HsSwitchList), hs(HotSpot::HsMiniBar), hs(HotSpot::HsMin), hs(HotSpot::HsRandom)};
    case IconPlayButtons: {
        std::vector<CursorTarget> t{hs(HotSpot::HsNextAlbum), hs(HotSpot::HsPrevAlbum), hs(HotSpot::HsIntro),
                                    hs(HotSpot::HsRepeat),    hs(HotSpot::HsPrTrack),   hs(HotSpot::HsNeTrack),
                                    hs(HotSpot::HsPlay),      hs(HotSpot::HsPause)};
        for (int k = 0; k < kAlbumButtons; ++k)
            t.push_back(hs(HsAlbum(k)));
        return t;
    }
    case IconSeekBar:
        return {CursorTarget{K::SeekBack}};
    case IconPlayList:
        return {CursorTarget{K::PlayList}};
    default:
        return {};
    }
}

QCursor skinCursor(const QImage &icon)
{
    if (icon.isNull())
        return QCursor(Qt::ArrowCursor);
    const QImage picture =
        icon.width() > kMaxCursorSize || icon.height() > kMaxCursorSize
            ? icon.scaled(kMaxCursorSize, kMaxCursorSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : icon;
    return QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2);
}

} // namespace tw
