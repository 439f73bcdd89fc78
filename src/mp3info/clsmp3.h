#pragma once
// clsMP3 describes one MP3 file: its ID3v1 tag (read and written), the first
// MPEG audio frame header, the file's name parts and its attributes.
//
// Flags are -1 (true) and 0 (false). Header texts have fixed widths and keep
// their trailing blanks; tag texts are kept as the bytes of the tag's
// fixed-width fields and answered without blanks at either end.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tw {

class Mp3File;

class clsMP3
{
public:
    // Reads the tag, then the header. -1 when the file does not exist (a
    // folder or a device counts as not existing), else 0.
    short ReadMP3Info();
    // Cuts the ID3v1 block off the end of the file: -1 when it did, 0 when
    // the file has no tag (it is left alone) or the change failed.
    short RemoveTag();
    // "-2" when no frame header is found in the first 50000 bytes of the
    // audio (after an ID3v2 tag at the start), else an empty text.
    QString ReadHeader();
    // Whether the last ReadHeader found a frame. The header fields keep an
    // earlier file's values when it did not, so a display asks this first.
    bool HeaderFound() const { return m_headerFound; }

    // The tag fields, without blanks at either end; empty without a tag.
    // Each set stores the text at the field's width and writes the whole
    // block; it answers false when the block was not written.
    QString Title() const;
    bool setTitle(const QString &text);
    QString Artist() const;
    bool setArtist(const QString &text);
    QString Genre() const;
    bool setGenre(const QString &text);
    QString Album() const;
    bool setAlbum(const QString &text);
    QString Year() const;
    bool setYear(const QString &text);
    QString Comment() const;
    bool setComment(const QString &text);
    short TagPresent() const { return m_tagPresent; }

    QString FileName() const { return m_fileName; }
    QString Path() const { return m_path; }
    QString FullName() const { return m_fullName; }
    // Splits at the last "/"; a text without one leaves FileName and Path.
    void setFullName(const QString &fullName);

    // "R", "H", "S", "A" in that order, "Normal" for none, "-1" when the
    // file does not exist.
    QString FileAttributes() const;
    // Upper-case letters set their attribute, lower-case ones keep it as it
    // is, absent ones clear it; "normal" in any case clears all four.
    // False when the file does not exist or the attributes could not be set.
    bool setFileAttributes(const QString &letters);

    QString MPEGVersion() const { return m_mpegVersion; }
    QString Layer() const { return m_layer; }
    QString ChannelMode() const { return m_channelMode; }
    QString ModeExtension() const { return m_modeExtension; }
    QString BitRate() const { return m_bitRate; }
    QString SampleRate() const { return m_sampleRate; }
    QString Emphasis() const { return m_emphasis; }
    int32_t TotalFrames() const { return m_totalFrames; }
    short FrameLength() const { return m_frameLength; }
    // Seconds at the header's bit rate over the whole file, or -1.
    double PlayTime() const;
    short Copyright() const { return m_copyright; }
    short Original() const { return m_original; }
    short CRCPresent() const { return m_crcPresent; }
    short PrivateBit() const { return m_privateBit; }
    QString Padding() const { return QString::number(m_padding); }
    QString ValidHeader() const { return m_validHeader ? QStringLiteral("True") : QStringLiteral("False"); }

    // Why the last tag write, tag removal or attribute change failed; empty
    // after a success.
    QString lastWriteError() const { return m_writeError; }

private:
    friend struct ClsMP3Probe; // tests and the fuzzer reach FindHeader

    // 1-based position of the first confirmed frame header, or -2.
    int32_t FindHeader();
    int32_t FindHeader(Mp3File &file);
    short DecodeHeader(const uint8_t header[4]);
    QString LookUpBitRate(uint8_t b3) const;
    QString ReadHeader(Mp3File &file);

    void ReadTag(Mp3File &file);
    bool WriteTag();
    bool FileExists() const;
    static QString GenreName(int number);

    bool setField(QByteArray &field, int width, const QString &text);
    QString fieldText(const QByteArray &field) const;
    void blankTag();

    // file name
    QString m_fullName;
    QString m_fileName;
    QString m_path;

    // tag, as the bytes of the fixed-width fields
    QByteArray m_title = QByteArray(30, ' ');
    QByteArray m_artist = QByteArray(30, ' ');
    QByteArray m_album = QByteArray(30, ' ');
    QByteArray m_year = QByteArray(4, ' ');
    QByteArray m_comment = QByteArray(30, ' ');
    QByteArray m_genre = QByteArray(20, ' ');
    short m_tagPresent = 0;

    // header
    QString m_mpegVersion;
    QString m_layer;
    short m_crcPresent = 0;
    QString m_bitRate;
    QString m_sampleRate;
    short m_padding = 0;
    short m_privateBit = 0;
    QString m_channelMode;
    QString m_modeExtension;
    short m_copyright = 0;
    short m_original = 0;
    QString m_emphasis;
    short m_frameLength = 0;
    int32_t m_totalFrames = 0;
    short m_validHeader = 0;
    bool m_headerFound = false;

    // Length of the file last read, for PlayTime; writes forget it.
    int64_t m_fileLength = 0;
    QString m_lengthOf;

    QString m_writeError;
};

} // namespace tw
