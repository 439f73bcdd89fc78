// The tag half of clsMP3: the file's name parts, its attributes, and the
// 128-byte ID3v1 block at its end, read and written.
#include "mp3info/clsmp3.h"

#include "mp3info/mp3file.h"
#include "mp3info/tagtext.h"
#include "platform/codepage.h"
#include "platform/fileattr.h"
#include "platform/paths.h"

#include <cstring>

namespace tw {

namespace {

constexpr int64_t kTagSize = 128;

// Bytes of a field: the text in the tag's code page, cut and blank-padded.
QByteArray fitField(const QString &text, int width) { return encodeAnsi(text, width).leftJustified(width, ' ', true); }

QString errorText(int err) { return QString::fromLocal8Bit(std::strerror(err ? err : EIO)); }

} // namespace

short clsMP3::ReadMP3Info()
{
    headerFound_ = false;
    // One open for both halves: the player reads every track it loads. The
    // open refuses what is no regular file, so only a failed open needs the
    // existence test (an unreadable file exists, and reads as empty).
    Mp3File file(fullName_, Mp3File::ReadOnly);
    if (!file.isOpen() && !FileExists())
        return -1;
    ReadTag(file);
    ReadHeader(file);
    return 0;
}

short clsMP3::RemoveTag()
{
    writeError_.clear();
    if (!FileExists()) {
        writeError_ = QStringLiteral("no such file");
        return 0;
    }
    lengthOf_.clear();
    TemporarilyWritable writable(fullName_);
    bool removed = false;
    {
        Mp3File file(fullName_, Mp3File::ReadWrite);
        const int64_t len = file.size();
        char block[kTagSize];
        if (!file.isOpen()) {
            writeError_ = errorText(file.error());
        } else if (len >= kTagSize && file.readAt(len - kTagSize, block, kTagSize) == kTagSize
                   && std::memcmp(block, "TAG", 3) == 0) {
            if (file.truncate(len - kTagSize) && file.sync())
                removed = true;
            else
                writeError_ = errorText(file.error());
        }
    }
    if (!writable.restore() && writeError_.isEmpty())
        writeError_ = QStringLiteral("could not make the file read-only again");
    if (!removed)
        return 0;
    blankTag();
    return -1;
}

QString clsMP3::Title() const { return fieldText(title_); }
bool clsMP3::setTitle(const QString &text) { return setField(title_, 30, text); }
QString clsMP3::Artist() const { return fieldText(artist_); }
bool clsMP3::setArtist(const QString &text) { return setField(artist_, 30, text); }
QString clsMP3::Genre() const { return fieldText(genre_); }
bool clsMP3::setGenre(const QString &text) { return setField(genre_, 20, text); }
QString clsMP3::Album() const { return fieldText(album_); }
bool clsMP3::setAlbum(const QString &text) { return setField(album_, 30, text); }
QString clsMP3::Year() const { return fieldText(year_); }
bool clsMP3::setYear(const QString &text) { return setField(year_, 4, text); }
QString clsMP3::Comment() const { return fieldText(comment_); }
bool clsMP3::setComment(const QString &text) { return setField(comment_, 30, text); }
int clsMP3::TrackNumber() const
{
    if (comment_.size() != 30 || comment_[28] != '\0')
        return 0;
    return static_cast<unsigned char>(comment_[29]);
}

void clsMP3::setFullName(const QString &fullName)
{
    fullName_ = fullName;
    const qsizetype at = fullName.lastIndexOf(kSep);
    if (at < 0)
        return;
    fileName_ = fullName.mid(at + 1);
    path_ = fullName.left(at + 1);
}

QString clsMP3::FileAttributes() const
{
    const int attrs = FileExists() ? tw::fileAttributes(fullName_) : -1;
    if (attrs < 0)
        return QStringLiteral("-1");
    QString letters;
    if (attrs & AttrReadOnly)
        letters += u'R';
    if (attrs & AttrHidden)
        letters += u'H';
    if (attrs & AttrSystem)
        letters += u'S';
    if (attrs & AttrArchive)
        letters += u'A';
    return letters.isEmpty() ? QStringLiteral("Normal") : letters;
}

bool clsMP3::setFileAttributes(const QString &letters)
{
    writeError_.clear();
    const int current = FileExists() ? tw::fileAttributes(fullName_) : -1;
    if (current < 0) {
        writeError_ = QStringLiteral("no such file");
        return false;
    }
    int wanted = 0;
    if (letters.toUpper() != QLatin1String("NORMAL")) {
        static constexpr struct {
            char16_t set, keep;
            int bit;
        } kLetters[] = {
            {u'R', u'r', AttrReadOnly}, {u'H', u'h', AttrHidden}, {u'S', u's', AttrSystem}, {u'A', u'a', AttrArchive}};
        for (const auto &l : kLetters) {
            if (letters.contains(QChar(l.set)))
                wanted |= l.bit;
            if (letters.contains(QChar(l.keep)))
                wanted |= current & l.bit;
        }
    }
    if (!tw::setFileAttributes(fullName_, wanted)) {
        writeError_ = QStringLiteral("could not set every attribute (does the file system keep extended attributes?)");
        return false;
    }
    return true;
}

void clsMP3::blankTag()
{
    title_.fill(' ');
    artist_.fill(' ');
    album_.fill(' ');
    year_.fill(' ');
    comment_.fill(' ');
    genre_.fill(' ');
    tagPresent_ = 0;
}

void clsMP3::ReadTag(Mp3File &file)
{
    blankTag();
    const int64_t len = file.size();
    char block[kTagSize];
    if (len < kTagSize || file.readAt(len - kTagSize, block, kTagSize) != kTagSize)
        return;
    if (std::memcmp(block, "TAG", 3) != 0)
        return;
    tagPresent_ = -1;
    title_ = QByteArray(block + 3, 30);
    artist_ = QByteArray(block + 33, 30);
    album_ = QByteArray(block + 63, 30);
    year_ = QByteArray(block + 93, 4);
    comment_ = QByteArray(block + 97, 30);
    // Genre names are plain ASCII: no code-page work on this hot path.
    genre_ = GenreName(static_cast<unsigned char>(block[127])).toUtf8().leftJustified(20, ' ', true);
}

bool clsMP3::WriteTag()
{
    writeError_.clear();
    if (!FileExists()) {
        writeError_ = QStringLiteral("no such file");
        return false;
    }
    // Only the read-only bit stands in the way of writing here; it is lifted
    // for the write and the exact permissions are put back in every case.
    lengthOf_.clear();
    TemporarilyWritable writable(fullName_);
    bool written = false;
    {
        Mp3File file(fullName_, Mp3File::ReadWrite);
        const int64_t len = file.size();
        char old[kTagSize];
        bool hasTag = false;
        if (!file.isOpen()) {
            writeError_ = errorText(file.error());
        } else if (len >= kTagSize && file.readAt(len - kTagSize, old, kTagSize) != kTagSize) {
            writeError_ = errorText(file.error());
        } else {
            // What the file holds decides between overwriting and appending,
            // not what this instance last read: it may be stale.
            hasTag = len >= kTagSize && std::memcmp(old, "TAG", 3) == 0;
            QByteArray block("TAG", 3);
            block += title_ + artist_ + album_ + year_ + comment_;
            // The genre byte stays what the file has: the class keeps no number.
            block += hasTag ? old[kTagSize - 1] : char(0xFF);
            const int64_t at = hasTag ? len - kTagSize : len;
            if (file.writeAt(at, block.constData(), kTagSize) && file.sync()) {
                written = true;
            } else {
                // Put the file back as it was: a half-written block must not stay.
                writeError_ = errorText(file.error());
                if (hasTag)
                    file.writeAt(at, old, kTagSize);
                else
                    file.truncate(len);
                file.sync();
            }
        }
    }
    const bool restored = writable.restore();
    if (written)
        tagPresent_ = -1;
    if (!restored) {
        if (writeError_.isEmpty())
            writeError_ = QStringLiteral("could not make the file read-only again");
        return false;
    }
    return written;
}

bool clsMP3::FileExists() const { return isRegularFile(fullName_); }

QString clsMP3::GenreName(int) { return QStringLiteral("Unknown"); }

bool clsMP3::setField(QByteArray &field, int width, const QString &text)
{
    field = fitField(text, width);
    return WriteTag();
}

QString clsMP3::fieldText(const QByteArray &field) const
{
    return tagPresent_ ? trimBlanks(decodeAnsi(field)) : QString();
}

} // namespace tw
