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

} // namespace tw::test
