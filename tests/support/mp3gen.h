#pragma once
// Real MP3 files for tests, made at test time with sox and lame.
#include <QString>
#include <QStringList>

namespace tw::test {

struct ToneSpec {
    double seconds = 2.0;
    double frequency = 440.0;
    int sampleRate = 44100;
    int channels = 2;
    // lame options; the default is CBR 128 kbit/s without a tag of its own.
    QStringList lameArgs{QStringLiteral("-b"), QStringLiteral("128")};
};

// Runs a program to its end; false when it could not start or failed.
bool runProgram(const QString &program, const QStringList &args, QString *output = nullptr);

// Writes an MP3 of a sine tone to path, the same bytes for the same spec on
// every run; false (and a gtest failure message from the caller's assertion)
// when sox or lame are missing or fail.
bool makeTone(const QString &path, const ToneSpec &spec = {});

// A 440 Hz tone whose level steps between half and quarter scale every
// second of the file (phase kept): the steps tell the speed it plays at.
// It carries no loudness value, so the player plays it at its own level.
bool makeLevelClock(const QString &path, int seconds);

// Common kinds: CBR 128, VBR with a Xing header, MPEG-2 at 22050 Hz.
ToneSpec cbr128(double seconds = 2.0);
ToneSpec vbrXing(double seconds = 2.0);
ToneSpec mpeg2(double seconds = 2.0);

// Writes a file of the given bytes (creating folders as needed).
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace tw::test
