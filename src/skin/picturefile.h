#pragma once
// Reading one picture of a skin folder: only a regular file of sane size
// is opened, and a Windows bitmap whose pixel data is cut short counts as
// unreadable (the picture reader would paint the missing part black).
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tw {

// Far beyond any skin picture: a 4096 x 4096 bitmap at 32 bits is 64 MB.
constexpr qint64 kMaxSkinPictureFile = 64 * 1024 * 1024 + 1024;

// The picture, recognised by its content whatever its name says; a null
// image when the file is missing, no regular file, too big or unreadable.
QImage readSkinPicture(const QString &path);

// False for a Windows bitmap ("BM") whose file ends before its pixel data
// does; true for complete bitmaps and for every other format.
bool bitmapDataComplete(const QByteArray &bytes);

} // namespace tw
