// Feeds arbitrary files to the start-up settings file's reader, checking
// what must hold for any input: a file within the cap gives its items, one
// beyond it none, and items never hold what ends an item.
#include "core/settingsfile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "settingsfile_fuzz: broken: %s\n", what);
        std::abort();
    }
}

QString workDir()
{
    static QString dir = [] {
        QByteArray tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        tmpl += "/tw-settings-fuzz-XXXXXX";
        const char *made = ::mkdtemp(tmpl.data());
        check(made != nullptr, "mkdtemp");
        std::atexit([] { QDir(dir).removeRecursively(); });
        return QString::fromLocal8Bit(made);
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte, when there is one, may stretch the file past the cap
    // (sparse, so it costs nothing) to try the refusal too.
    const bool beyondCap = size > 0 && data[0] == 0xff;
    const QString path = workDir() + QStringLiteral("/tunewell.twl");
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "open");
        check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size), "write");
        if (beyondCap)
            check(f.resize(tw::kMaxSettingsFileBytes + 1 + qint64(size)), "resize");
    }
    const auto items = tw::readSettingsItems(path);
    check(items.has_value() == !beyondCap, "read within the cap, refused beyond it");
    if (!items)
        return 0;
    qsizetype chars = 0;
    for (const QString &item : *items) {
        check(!item.contains(u'\n'), "an item never holds a line end");
        chars += item.size();
    }
    check(chars <= qsizetype(size), "the items come from the file");
    check(items->size() <= qsizetype(size) + 1, "at most one item per byte");
    return 0;
}
