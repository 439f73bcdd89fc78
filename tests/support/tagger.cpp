#include "support/tagger.h"

#include "support/mp3gen.h"

namespace tw::test {

bool runTagger(const QString &script, const QStringList &args, QString *output)
{
    // The system's Python, where the distribution's mutagen is installed
    // (another python3 on the PATH may lack it).
    return runProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args, output);
}

} // namespace tw::test
