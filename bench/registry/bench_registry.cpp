// The player's registry work (what start-up reads, and the writes of
// switching the album wallpaper off, each write followed by reads of a file
// that has just changed) on a registry file that also holds 100,000 values
// the player never reads, against the part of that work no reader can
// avoid: reading the file whole and replacing it whole, as often.
//
// Pairs are interleaved, so that a busy machine slows both alike. Also
// measured: the memory a session takes on top of the program, and reading a
// value of one key of 4N values against N. Prints the session's median
// ratio last, and exits non-zero when any figure misses its target.
#include "common/pairs.h"
#include "platform/regfile.h"
#include "platform/registry.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

constexpr int kForeignValues = 100000;

const QString kApp = QStringLiteral("Software\\Harwick\\Tunewell\\");
const QString kDesktop = QStringLiteral("Control Panel\\Desktop\\");

// The player's own values, then a thousand keys of a hundred values each
// that belong to other programs.
QByteArray registryText(int foreign)
{
    QByteArray text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
        "\"Top\"=\"1500\"\r\n\"Left\"=\"3000\"\r\n\"WallpaperStyle\"=\"2\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
        "\"Wallpaper\"=\"/home/ann/user.png\"\r\n\"WallpaperStyle\"=\"2\"\r\n\"TileWallpaper\"=\"0\"\r\n\r\n";
    text.reserve(text.size() + qsizetype(foreign) * 40);
    for (int i = 0; i < foreign; ++i) {
        if (i % 100 == 0)
            text += "[HKEY_CURRENT_USER\\Software\\Other\\App" + QByteArray::number(i / 100) + "]\r\n";
        text += "\"value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 7) + "\"\r\n";
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

constexpr int kWrites = 3;

// Start-up's reads, then the wallpaper switched off: three writes, each
// followed by the reads of the wallpaper logic. Negative when a value did
// not read back.
double session(const QString &path)
{
    QElapsedTimer t;
    t.start();
    Registry reg(path);
    bool ok = true;
    for (const char *name : {"WallpaperStyle", "Top", "Left"})
        ok = reg.queryValue(HKEY_LOCAL_MACHINE, kApp, name).has_value() && ok;
    for (const char *name : {"Wallpaper", "WallpaperStyle", "TileWallpaper"})
        ok = reg.queryValue(HKEY_CURRENT_USER, kDesktop, name).has_value() && ok;
    const char *writes[kWrites][2] = {
        {"WallpaperStyle", "2"}, {"TileWallpaper", "0"}, {"Wallpaper", "/home/ann/u.png"}};
    for (const auto &w : writes) {
        ok = reg.setValue(HKEY_CURRENT_USER, kDesktop, w[0], RegValue::text(w[1])) && ok;
        ok = reg.queryValue(HKEY_CURRENT_USER, kDesktop, w[0]) == RegValue::text(w[1]) && ok;
        ok = reg.queryValue(HKEY_CURRENT_USER, kDesktop, "Wallpaper").has_value() && ok;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // The next session starts from the same file.
    reg.setValue(HKEY_CURRENT_USER, kDesktop, "Wallpaper", RegValue::text("/home/ann/user.png"));
    return ok ? ms : -1;
}

// The same file read whole and replaced whole (synced, renamed) as many
// times as the session writes.
double wholeFileWork(const QString &path)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kWrites; ++i) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = in.readAll();
        in.close();
        const QString temp = path + QStringLiteral(".copy");
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
            return -1;
        ::close(fd);
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// How far the resident memory of a child rises above where it stood while
// it runs a session on path, or only copies the file; in megabytes.
double peakMegabytes(const QString &path, bool runSession)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::malloc_trim(0); // memory freed before counts as new when it is taken again
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1; // the peak starts here
        reset.close();
        const long before = statusKb("VmRSS:");
        if (runSession)
            session(path);
        else
            wholeFileWork(path);
        const long rise = peakReset && before >= 0 ? statusKb("VmHWM:") - before : -1;
        [[maybe_unused]] const auto n = ::write(pipeFds[1], &rise, sizeof rise);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long kb = -1;
    if (::read(pipeFds[0], &kb, sizeof kb) != sizeof kb)
        kb = -1;
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return kb < 0 ? -1 : kb / 1024.0;
}

// One key of n values, a value read from it: linear in n, never a search
// per value.
QByteArray oneKey(int values)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
    text.reserve(qsizetype(values) * 28);
    for (int i = 0; i < values; ++i)
        text += "\"value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 7) + "\"\n";
    return text;
}

double readOneKeyMs(const QByteArray &text)
{
    QElapsedTimer t;
    t.start();
    const auto tree = parseRegFile(text);
    const bool ok = tree && tree->value(HKEY_CURRENT_USER, "Software\\Many", "value0");
    return ok ? t.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main()
{
    // Twice the file's own traffic: the reads between the writes, and what
    // parsing the player's few keys costs, stay under that.
    constexpr double kTarget = 3.0;
    constexpr double kMemoryTarget = 16.0; // megabytes above a program that only copies the file
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString sessionFile = dir.filePath("session/registry.reg");
    const QString copyFile = dir.filePath("copy.reg");
    QDir().mkpath(dir.filePath("session"));
    const QByteArray text = registryText(kForeignValues);
    if (!writeFile(sessionFile, text) || !writeFile(copyFile, text))
        return 2;
    std::printf("a registry of %d values the player does not read, %.1f MB\n", kForeignValues, text.size() / 1048576.0);

    // Linear work gives 4; memory that no longer fits the caches adds a
    // little; a search per value gives 16.
    constexpr double kLinearTarget = 8.0;
    const QByteArray many = oneKey(kForeignValues), four = oneKey(4 * kForeignValues);
    const bench::Ratios linear = bench::interleave(
        5, [&] { return readOneKeyMs(four); }, [&] { return readOneKeyMs(many); });
    const bool linearOk = bench::report("a value of a key of 4N values against N", "ms", linear, kLinearTarget);

    const bench::Ratios r = bench::interleave(
        9, [&] { return session(sessionFile); }, [&] { return wholeFileWork(copyFile); });
    const double memory = peakMegabytes(sessionFile, true) - peakMegabytes(copyFile, false);
    const bool memoryOk =
        bench::reportValue("memory a session takes beyond copying the file", "MB", {memory}, kMemoryTarget);
    const bool timeOk = bench::report("session against reading and replacing the file whole", "ms", r, kTarget);
    return bench::verdict(linearOk && timeOk && memoryOk);
}
