// Feeds arbitrary text to the registry file reader and writer: what is read
// is written back unchanged, a value set reads back, and the values the
// player did not touch read the same after the write.
#include "platform/regfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tw;

namespace {

// Aborting makes the fuzzer record the input as a crash, with the broken property named on stderr.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "regfile_fuzz: broken: %s\n", what);
        std::abort();
    }
}

// The value is set under kApp, while the values under kDesktop are only read, to see that the
// write leaves them alone.
const QString kApp = QStringLiteral("Software\\Harwick\\Tunewell");
const QString kDesktop = QStringLiteral("Control Panel\\Desktop");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto tree = parseRegFile(bytes);
    // Text the reader refuses ends the run, since there is no tree to write.
    if (!tree)
        return 0;
    // This copy keeps the tree as read, because tree is changed below and the later checks compare
    // against the original.
    const RegTree read = *tree;
    const auto wallpaper = read.value(HKEY_CURRENT_USER, kDesktop, "Wallpaper");
    const auto style = read.value(HKEY_CURRENT_USER, kDesktop, "WallpaperStyle");
    const bool drive = read.hasKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command");
    // The exact round trip is checked only for non-blank input that the reader did not mark as
    // modified.
    if (!QByteArrayView(bytes).trimmed().isEmpty() && !read.modified())
        check(formatRegFile(read) == bytes, "what is not changed is written back as it was read");

    // If the set fails or leaves the tree broken, the checks that follow have nothing firm to
    // test.
    if (!tree->setValue(HKEY_LOCAL_MACHINE, kApp, "Top", RegValue::text("1600")) || tree->broken())
        return 0;
    // The key need not exist in the input, and the check below expects it gone either way.
    tree->deleteKey(HKEY_CLASSES_ROOT, "Directory\\shell\\Tunewell\\command");
    const QByteArray written = formatRegFile(*tree);
    auto again = parseRegFile(written);
    check(again.has_value(), "what is written reads again");
    // The name is looked up as "top" after being set as "Top", so lookups are expected to ignore
    // case.
    check(again->value(HKEY_LOCAL_MACHINE, kApp, "top") == RegValue::text("1600"), "the value set reads back");
    check(again->hasKey(HKEY_LOCAL_MACHINE, "Software\\Harwick"), "its parents are there");
    check(!again->hasKey(HKEY_CLASSES_ROOT, "Directory\\shell\\Tunewell\\command"), "the key deleted is gone");
    // A tree read as broken may hold values that were not read well.
    if (read.broken())
        return 0;
    // Only what was read well can be compared.
    const auto wallpaperAfter = again->value(HKEY_CURRENT_USER, kDesktop, "Wallpaper");
    const auto styleAfter = again->value(HKEY_CURRENT_USER, kDesktop, "WallpaperStyle");
    check(!again->broken() && wallpaperAfter == wallpaper && styleAfter == style, "other values unchanged");
    check(again->hasKey(HKEY_CLASSES_ROOT, "Drive\\shell\\Tunewell\\command") == drive, "other keys unchanged");
    // A second format must equal the first, so the written text is stable.
    check(formatRegFile(*again) == written, "written text reads and writes back the same");
    return 0;
}
