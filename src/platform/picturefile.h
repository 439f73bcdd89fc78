#pragma once
// Reading a picture file the user's folders hold (a cover, a wallpaper
// bitmap) without trusting it: regular files only, opened so that a named
// pipe or device cannot stall the reader, and bounded in bytes and pixels so
// that a damaged or hostile header cannot take the memory.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tw {

// The limits: a file larger than this, or a picture with more pixels or a
// longer side, counts as one that cannot be loaded.
constexpr qint64 kPictureMaxBytes = 64LL * 1024 * 1024;
constexpr qint64 kPictureMaxPixels = 100LL * 1000 * 1000;
constexpr int kPictureMaxSide = 16384;

// The picture in bytes (a bitmap, JPEG, PNG, GIF or icon, known by its
// content), decoded no larger than fitWithin (keeping its shape) when that
// is given; a null image when it cannot be. A picture that decodes larger
// than its header claims is refused before it takes the memory. whyNot,
// when given, tells why (for the log).
QImage decodePicture(const QByteArray &bytes, QSize fitWithin = QSize(), QString *whyNot = nullptr);

// The same for a file, read as readRegularFile does; whyNot stays empty
// when there is no file.
QImage loadPictureFile(const QString &path, QSize fitWithin = QSize(), QString *whyNot = nullptr);

// False for a Windows bitmap ("BM") whose file ends before its pixel data
// does (the reader would paint the missing part black); true for complete
// bitmaps and every other format.
bool bitmapDataComplete(const QByteArray &bytes);

// Whether the file looks loadable from its header alone (format, claimed
// size within the limits); cheap, for a check before a slower step.
bool pictureFileReadable(const QString &path);

} // namespace tw

