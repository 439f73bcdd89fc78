#pragma once
// Tags written by a tagger of its own (mutagen, through the system's
// Python), so that the tag reader is tested against files as the field's
// taggers write them, not as our reader would like them.
#include <QString>
#include <QStringList>

namespace tw::test {

// Runs a Python script with mutagen imported as it needs; args are its
// sys.argv[1:]. False (with what it printed in *output) when it failed.
bool runTagger(const QString &script, const QStringList &args, QString *output = nullptr);

// Gives path an ID3v2.4 tag of TXXX frames, one per "NAME=value" item
// ("REPLAYGAIN_TRACK_GAIN=-3 dB"), as the loudness taggers write them.
bool writeTxxxFrames(const QString &path, const QStringList &items, QString *output = nullptr);

} // namespace tw::test
