#pragma once
// clsMP3 describes one MP3 file: its ID3v1 tag (read and written), the first
// MPEG audio frame header, the file's name parts and its attributes.
//
// Flags are -1 (true) and 0 (false). Header texts have fixed widths and keep
// their trailing blanks; tag texts are kept as the bytes of the tag's
// fixed-width fields and answered without blanks at either end.
#include "mp3info/mpeg/vbrheader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tw {

class Mp3File;

class clsMP3 {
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
    bool HeaderFound() const { return headerFound_; }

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
    // ID3v1.1 keeps a track number in the comment's last byte, after a NUL;
    // 0 when the tag has none.
    int TrackNumber() const;
    short TagPresent() const { return tagPresent_; }

    QString FileName() const { return fileName_; }
    QString Path() const { return path_; }
    QString FullName() const { return fullName_; }
    // Splits at the last "/"; a text without one leaves FileName and Path.
    void setFullName(const QString &fullName);

    // "R", "H", "S", "A" in that order, "Normal" for none, "-1" when the
    // file does not exist.
    QString FileAttributes() const;
    // Upper-case letters set their attribute, lower-case ones keep it as it
    // is, absent ones clear it; "normal" in any case clears all four.
    // False when the file does not exist or the attributes could not be set.
    bool setFileAttributes(const QString &letters);

    QString MPEGVersion() const { return mpegVersion_; }
    QString Layer() const { return layer_; }
    QString ChannelMode() const { return channelMode_; }
    QString ModeExtension() const { return modeExtension_; }
    QString BitRate() const { return bitRate_; }
    QString SampleRate() const { return sampleRate_; }
    QString Emphasis() const { return emphasis_; }
    // The frame count a VBR header states, else the file's length over the
    // first frame's.
    int32_t TotalFrames() const { return totalFrames_; }
    short FrameLength() const { return frameLength_; }
    // Seconds, or -1: the frames a VBR header (Xing, Info, VBRI) states times
    // the frame's duration; without one, the whole file at the header's bit
    // rate. BitRate is then the average of a VBR file, the frame's for CBR.
    double PlayTime() const;
    // The VBR header of the last file read, when its first frame held one:
    // its counts and LAME's loudness values.
    const std::optional<mpeg::VbrHeader> &vbrHeader() const { return vbr_; }
    short Copyright() const { return copyright_; }
    short Original() const { return original_; }
    short CRCPresent() const { return crcPresent_; }
    short PrivateBit() const { return privateBit_; }
    QString Padding() const { return QString::number(padding_); }
    QString ValidHeader() const { return validHeader_ ? QStringLiteral("True") : QStringLiteral("False"); }

    // Why the last tag write, tag removal or attribute change failed; empty
    // after a success.
    QString lastWriteError() const { return writeError_; }

private:
    friend struct ClsMP3Probe; // tests and the fuzzer reach FindHeader

    // 1-based position of the first confirmed frame header, or -2.
    int32_t FindHeader();
    int32_t FindHeader(Mp3File &file);
    short DecodeHeader(const uint8_t header[4]);
    QString LookUpBitRate(uint8_t b3) const;
    QString ReadHeader(Mp3File &file);
    void readVbrHeader(Mp3File &file, int64_t offset);

    void ReadTag(Mp3File &file);
    bool WriteTag();
    bool FileExists() const;
    static QString GenreName(int number);

    bool setField(QByteArray &field, int width, const QString &text);
    QString fieldText(const QByteArray &field) const;
    void blankTag();

    // file name
    QString fullName_;
    QString fileName_;
    QString path_;

    // tag, as the bytes of the fixed-width fields
    QByteArray title_ = QByteArray(30, ' ');
    QByteArray artist_ = QByteArray(30, ' ');
    QByteArray album_ = QByteArray(30, ' ');
    QByteArray year_ = QByteArray(4, ' ');
    QByteArray comment_ = QByteArray(30, ' ');
    QByteArray genre_ = QByteArray(20, ' ');
    short tagPresent_ = 0;

    // header
    QString mpegVersion_;
    QString layer_;
    short crcPresent_ = 0;
    QString bitRate_;
    QString sampleRate_;
    short padding_ = 0;
    short privateBit_ = 0;
    QString channelMode_;
    QString modeExtension_;
    short copyright_ = 0;
    short original_ = 0;
    QString emphasis_;
    short frameLength_ = 0;
    int32_t totalFrames_ = 0;
    short validHeader_ = 0;
    bool headerFound_ = false;

    std::optional<mpeg::VbrHeader> vbr_;
    double statedSeconds_ = -1; // from the VBR header; negative without one

    // Length of the file last read, for PlayTime; writes forget it.
    int64_t fileLength_ = 0;
    QString lengthOf_;

    QString writeError_;
};

} // namespace tw
