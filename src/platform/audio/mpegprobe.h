#pragma once
// The quick acceptance check of a file before it is opened for playing:
// cheap enough to run on the UI thread, strict enough that text, pictures
// and empty files are refused.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tw::audio {

struct FrameHeader {
    int version = 0; // 1 = MPEG 1, 2 = MPEG 2, 25 = MPEG 2.5
    int layer = 0;   // 1..3
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    int frameBytes = 0; // length of the whole frame, header included
};

// Decodes the four bytes at p as an MPEG audio frame header; free-format
// and reserved values are refused.
std::optional<FrameHeader> parseFrameHeader(const unsigned char *p);

// Where the audio begins: past an ID3v2 tag at the start, if any.
qint64 audioStart(const QByteArray &head);

// True when the audio (bytes from its start, past any ID3v2 tag) opens
// with a Xing or Info frame that states the number of frames: the length
// is then known without reading the whole file.
bool statesFrameCount(const QByteArray &audio);

// True when the file can be read and holds a valid MPEG audio frame
// (followed by a matching one, or by the end of the file) within its first
// megabyte of audio.
bool looksLikeMpegAudio(const QString &path);

} // namespace tw::audio
