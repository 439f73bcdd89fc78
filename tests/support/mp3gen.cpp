/*
 * Makes test audio by running sox to synthesize a WAV into a temporary folder and lame to encode
 * it to MP3 at the asked path. runProgram is the one way either tool is run, and a false from any
 * step ends the chain at once. The temporary folder and its WAVs go away when each function
 * returns. The ToneSpec makers only change some of ToneSpec's defaults, and writeFile puts
 * arbitrary bytes on disk for files no encoder makes.
 */
#include "support/mp3gen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace tw::test {

bool runProgram(const QString &program, const QStringList &args, QString *output)
{
    // With merged channels, *output gets stderr as well as stdout, interleaved as the tool wrote
    // them.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    // A crash counts as failure even when the exit code reads 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeTone(const QString &path, const ToneSpec &spec)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return false;
    const QString wav = tmp.filePath(QStringLiteral("tone.wav"));
    // -D: sox dithers when it writes 16-bit samples, from a new random seed
    // each run; without it every run encodes the same bytes.
    if (!runProgram(QStringLiteral("sox"),
                    {QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("-r"), QString::number(spec.sampleRate),
                     QStringLiteral("-c"), QString::number(spec.channels), QStringLiteral("-b"), QStringLiteral("16"),
                     wav, QStringLiteral("synth"), QString::number(spec.seconds), QStringLiteral("sine"),
                     QString::number(spec.frequency), QStringLiteral("vol"), QStringLiteral("0.5")}))
        return false;
    // The target's parent folders are made before lame writes there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList args{QStringLiteral("--quiet")};
    args << spec.lameArgs << wav << path;
    return runProgram(QStringLiteral("lame"), args);
}

bool makeLevelClock(const QString &path, int seconds)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return false;
    // 440 whole periods a second: the pieces join in phase.
    QStringList pieces;
    for (const char *vol : {"0.5", "0.25"}) {
        const QString wav = tmp.filePath(QStringLiteral("%1.wav").arg(vol));
        if (!runProgram(QStringLiteral("sox"),
                        {QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                         QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), wav,
                         QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440"),
                         QStringLiteral("vol"), QString::fromLatin1(vol)}))
            return false;
        pieces << wav;
    }
    QStringList args{QStringLiteral("-D")};
    // sox joins its inputs into the last file named: for seconds = 3 the list is half, quarter,
    // half, then clock.wav.
    for (int i = 0; i < seconds; ++i)
        args << pieces[i % 2];
    const QString wav = tmp.filePath(QStringLiteral("clock.wav"));
    args << wav;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Its levels are read as they are: no loudness value for the player to
    // apply (lame measures one by default).
    return runProgram(QStringLiteral("sox"), args)
           && runProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"),
                                                  QStringLiteral("-b"), QStringLiteral("128"), wav, path});
}

ToneSpec cbr128(double seconds)
{
    ToneSpec s;
    s.seconds = seconds;
    return s;
}

ToneSpec vbrXing(double seconds)
{
    ToneSpec s;
    s.seconds = seconds;
    // -V 4 replaces the CBR default, so lame writes VBR frames, which the header's name for this
    // kind says carry a Xing header.
    s.lameArgs = {QStringLiteral("-V"), QStringLiteral("4")};
    return s;
}

ToneSpec mpeg2(double seconds)
{
    ToneSpec s;
    s.seconds = seconds;
    // 22050 Hz is an MPEG-2 sample rate, so the frames lame writes are MPEG-2; 64 kbit/s replaces
    // the default 128.
    s.sampleRate = 22050;
    s.lameArgs = {QStringLiteral("-b"), QStringLiteral("64")};
    return s;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte went out; a failed mkpath shows up here as a failed open.
    return f.write(bytes) == bytes.size();
}

} // namespace tw::test
