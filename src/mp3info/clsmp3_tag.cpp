// The tag half of clsMP3: the file's name parts, its attributes, and the
// 128-byte ID3v1 block at its end, read and written.
#include "mp3info/clsmp3.h"

#include "mp3info/mp3file.h"
#include "platform/codepage.h"
#include "platform/fileattr.h"
#include "platform/paths.h"

#include <cstring>

namespace tw {

namespace {

constexpr int64_t kTagSize = 128;

// Bytes of a field: the text in the tag's code page, cut and blank-padded.
QByteArray fitField(const QString &text, int width)
{
    return encodeAnsi(text, width).leftJustified(width, ' ', true);
}

// Only blanks go: NULs and other padding some writers use stay visible.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err ? err : EIO));
}

} // namespace

short clsMP3::ReadMP3Info()
{
    m_headerFound = false;
    // One open for both halves: the player reads every track it loads. The
    // open refuses what is no regular file, so only a failed open needs the
    // existence test (an unreadable file exists, and reads as empty).
    Mp3File file(m_fullName, Mp3File::ReadOnly);
    if (!file.isOpen() && !FileExists())
        return -1;
    ReadTag(file);
    ReadHeader(file);
    return 0;
}

short clsMP3::RemoveTag()
{
    m_writeError.clear();
    if (!FileExists()) {
        m_writeError = QStringLiteral("no such file");
        return 0;
    }
    m_lengthOf.clear();
    TemporarilyWritable writable(m_fullName);
    bool removed = false;
    {
        Mp3File file(m_fullName, Mp3File::ReadWrite);
        const int64_t len = file.size();
        char block[kTagSize];
        if (!file.isOpen()) {
            m_writeError = errorText(file.error());
        } else if (len >= kTagSize && file.readAt(len - kTagSize, block, kTagSize) == kTagSize
                   && std::memcmp(block, "TAG", 3) == 0) {
            if (file.truncate(len - kTagSize) && file.sync())
                removed = true;
            else
                m_writeError = errorText(file.error());
        }
    }
    if (!writable.restore() && m_writeError.isEmpty())
        m_writeError = QStringLiteral("could not make the file read-only again");
    if (!removed)
        return 0;
    blankTag();
    return -1;
}

QString clsMP3::Title() const { return fieldText(m_title); }
bool clsMP3::setTitle(const QString &text) { return setField(m_title, 30, text); }
QString clsMP3::Artist() const { return fieldText(m_artist); }
bool clsMP3::setArtist(const QString &text) { return setField(m_artist, 30, text); }
QString clsMP3::Genre() const { return fieldText(m_genre); }
bool clsMP3::setGenre(const QString &text) { return setField(m_genre, 20, text); }
QString clsMP3::Album() const { return fieldText(m_album); }
bool clsMP3::setAlbum(const QString &text) { return setField(m_album, 30, text); }
QString clsMP3::Year() const { return fieldText(m_year); }
bool clsMP3::setYear(const QString &text) { return setField(m_year, 4, text); }
QString clsMP3::Comment() const { return fieldText(m_comment); }
bool clsMP3::setComment(const QString &text) { return setField(m_comment, 30, text); }

void clsMP3::setFullName(const QString &fullName)
{
    m_fullName = fullName;
    const qsizetype at = fullName.lastIndexOf(kSep);
    if (at < 0)
        return;
    m_fileName = fullName.mid(at + 1);
    m_path = fullName.left(at + 1);
}

QString clsMP3::FileAttributes() const
{
    const int attrs = FileExists() ? tw::fileAttributes(m_fullName) : -1;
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
    m_writeError.clear();
    const int current = FileExists() ? tw::fileAttributes(m_fullName) : -1;
    if (current < 0) {
        m_writeError = QStringLiteral("no such file");
        return false;
    }
    int wanted = 0;
    if (letters.toUpper() != QLatin1String("NORMAL")) {
        static constexpr struct { char16_t set, keep; int bit; } kLetters[] = {
            {u'R', u'r', AttrReadOnly}, {u'H', u'h', AttrHidden},
            {u'S', u's', AttrSystem}, {u'A', u'a', AttrArchive}};
        for (const auto &l : kLetters) {
            if (letters.contains(QChar(l.set)))
                wanted |= l.bit;
            if (letters.contains(QChar(l.keep)))
                wanted |= current & l.bit;
        }
    }
    if (!tw::setFileAttributes(m_fullName, wanted)) {
        m_writeError = QStringLiteral("could not set every attribute (does the file system keep extended attributes?)");
        return false;
    }
    return true;
}

void clsMP3::blankTag()
{
    m_title.fill(' ');
    m_artist.fill(' ');
    m_album.fill(' ');
    m_year.fill(' ');
    m_comment.fill(' ');
    m_genre.fill(' ');
    m_tagPresent = 0;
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
    m_tagPresent = -1;
    m_title = QByteArray(block + 3, 30);
    m_artist = QByteArray(block + 33, 30);
    m_album = QByteArray(block + 63, 30);
    m_year = QByteArray(block + 93, 4);
    m_comment = QByteArray(block + 97, 30);
    // Genre names are plain ASCII: no code-page work on this hot path.
    m_genre = GenreName(static_cast<unsigned char>(block[127])).toUtf8().leftJustified(20, ' ', true);
}

bool clsMP3::WriteTag()
{
    m_writeError.clear();
    if (!FileExists()) {
        m_writeError = QStringLiteral("no such file");
        return false;
    }
    // Only the read-only bit stands in the way of writing here; it is lifted
    // for the write and the exact permissions are put back in every case.
    m_lengthOf.clear();
    TemporarilyWritable writable(m_fullName);
    bool written = false;
    {
        Mp3File file(m_fullName, Mp3File::ReadWrite);
        const int64_t len = file.size();
        char old[kTagSize];
        bool hasTag = false;
        if (!file.isOpen()) {
            m_writeError = errorText(file.error());
        } else if (len >= kTagSize && file.readAt(len - kTagSize, old, kTagSize) != kTagSize) {
            m_writeError = errorText(file.error());
        } else {
            // What the file holds decides between overwriting and appending,
            // not what this instance last read: it may be stale.
            hasTag = len >= kTagSize && std::memcmp(old, "TAG", 3) == 0;
            QByteArray block("TAG", 3);
            block += m_title + m_artist + m_album + m_year + m_comment;
            // The genre byte stays what the file has: the class keeps no number.
            block += hasTag ? old[kTagSize - 1] : char(0xFF);
            const int64_t at = hasTag ? len - kTagSize : len;
            if (file.writeAt(at, block.constData(), kTagSize) && file.sync()) {
                written = true;
            } else {
                // Put the file back as it was: a half-written block must not stay.
                m_writeError = errorText(file.error());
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
        m_tagPresent = -1;
    if (!restored) {
        if (m_writeError.isEmpty())
            m_writeError = QStringLiteral("could not make the file read-only again");
        return false;
    }
    return written;
}

bool clsMP3::FileExists() const { return isRegularFile(m_fullName); }

QString clsMP3::GenreName(int) { return QStringLiteral("Unknown"); }

bool clsMP3::setField(QByteArray &field, int width, const QString &text)
{
    field = fitField(text, width);
    return WriteTag();
}

QString clsMP3::fieldText(const QByteArray &field) const
{
    return m_tagPresent ? trimBlanks(decodeAnsi(field)) : QString();
}

} // namespace tw
