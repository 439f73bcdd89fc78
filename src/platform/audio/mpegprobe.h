#pragma once
// The quick acceptance check of a file before it is opened for playing:
// cheap enough to run on the UI thread, strict enough that text, pictures
// and empty files are refused.
// Frames and tags are read by the one MPEG reader that clsMP3 uses too.
#include "mp3info/mpeg/frameheader.h"

#include <QByteArray>
#include <QString>

namespace tw::audio {

using mpeg::FrameHeader;
using mpeg::parseFrameHeader;

// Where the audio begins: past an ID3v2 tag at the start, if any.
qint64 audioStart(const QByteArray &head);

// True when the audio (bytes from its start, past any ID3v2 tag) opens
// with a Xing or Info frame that states the number of frames: libmpg123
// then knows the length without reading the whole file (it reads no VBRI).
bool statesFrameCount(const QByteArray &audio);

// True when the file can be read and holds a valid MPEG audio frame
// (followed by a matching one, or by the end of the file) within its first
// megabyte of audio.
bool looksLikeMpegAudio(const QString &path);

} // namespace tw::audio
