#include "support/tagger.h"

#include "support/mp3gen.h"

namespace tw::test {

bool runTagger(const QString &script, const QStringList &args, QString *output)
{
    // The system's Python, where the distribution's mutagen is installed
    // (another python3 on the PATH may lack it).
    return runProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args, output);
}

bool writeTxxxFrames(const QString &path, const QStringList &items, QString *output)
{
    static const QString script = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TXXX
t = ID3()
for item in sys.argv[2:]:
    name, value = item.split('=', 1)
    t.add(TXXX(encoding=3, desc=name, text=value))
t.save(sys.argv[1], v1=0, v2_version=4)
)");
    return runTagger(script, QStringList{path} + items, output);
}

} // namespace tw::test
