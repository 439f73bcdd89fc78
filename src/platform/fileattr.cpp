#include "platform/fileattr.h"

#include "platform/paths.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tw {

namespace {

constexpr char kDosAttrib[] = "user.DOSATTRIB";
constexpr int kDosBits = AttrHidden | AttrSystem | AttrArchive;

// The value of user.DOSATTRIB as getxattr/fgetxattr left it in buf (n
// bytes, or n < 0 when the call failed): -1 when the file has none (or the
// file system keeps no extended attributes). Samba may append a binary blob
// after the text and its NUL; only the leading "0x<hex>" counts.
int parseDosAttrib(char *buf, ssize_t n)
{
    if (n < 0)
        return -1;
    buf[n] = '\0';
    if (n < 3 || buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X'))
        return 0;
    unsigned value = 0;
    // At most eight digits: the attributes are a 32-bit value.
    for (ssize_t i = 2; i < n && i < 10; ++i) {
        const char c = buf[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = (value << 4) | unsigned(digit);
    }
    return int(value & 0x7FFFFFFFu);
}

constexpr size_t kDosBufSize = 256;

int readDosAttrib(const QByteArray &path)
{
    char buf[kDosBufSize];
    return parseDosAttrib(buf, ::getxattr(path.constData(), kDosAttrib, buf, sizeof buf - 1));
}

// The DOS bits from one read, or -1 when the read failed for a reason that
// may mean the file cannot be reached (errno says which).
int dosBitsFrom(char *buf, ssize_t n)
{
    if (n < 0)
        return (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ERANGE) ? 0 : -1;
    const int dos = parseDosAttrib(buf, n);
    return dos > 0 ? dos & kDosBits : 0;
}

// The entry's own name: the last part of the path, trailing separators ignored.
QString entryName(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSep))
        p.chop(1);
    return p.mid(p.lastIndexOf(kSep) + 1);
}

bool dotName(const QString &path)
{
    const QString name = entryName(path);
    return name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

int dosBits(const QByteArray &nativePath)
{
    char buf[kDosBufSize];
    return dosBitsFrom(buf, ::getxattr(nativePath.constData(), kDosAttrib, buf, sizeof buf - 1));
}

int dosBits(int fd)
{
    char buf[kDosBufSize];
    return dosBitsFrom(buf, ::fgetxattr(fd, kDosAttrib, buf, sizeof buf - 1));
}

// Linux 6.13 reads an attribute relative to an open folder; older kernels
// (and sandboxes that do not know the call) answer ENOSYS, and the full path
// is used from then on.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
namespace {
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
std::atomic<bool> noGetxattrat{false};
} // namespace
#endif

int dosBits(int dirFd, const char *name, const QByteArray &folderPath)
{
    char buf[kDosBufSize];
#ifdef SYS_getxattrat
    if (!noGetxattrat.load(std::memory_order_relaxed)) {
        XattrArgs args{reinterpret_cast<uintptr_t>(buf), uint32_t(sizeof buf - 1), 0};
        const long n = ::syscall(SYS_getxattrat, dirFd, name, 0, kDosAttrib, &args, sizeof args);
        if (n >= 0 || (errno != ENOSYS && errno != EINVAL && errno != EPERM))
            return dosBitsFrom(buf, n);
        if (errno != EPERM)
            noGetxattrat.store(true, std::memory_order_relaxed);
    }
#else
    (void)dirFd;
    (void)name;
#endif
    return dosBits(folderPath + '/' + name);
}

int fileAttributes(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QByteArray native = nativePath(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return -1;
    int attrs = 0;
    if (S_ISDIR(st.st_mode))
        attrs |= AttrDirectory;
    if (!(st.st_mode & S_IWUSR))
        attrs |= AttrReadOnly;
    const int dos = readDosAttrib(native);
    if (dos > 0)
        attrs |= dos & kDosBits;
    if (dotName(path))
        attrs |= AttrHidden;
    return attrs;
}

bool setFileAttributes(const QString &path, int attrs)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = nativePath(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return false;
    bool ok = true;

    const mode_t mode = st.st_mode & 07777;
    mode_t wanted = mode;
    if (attrs & AttrReadOnly)
        wanted &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        wanted |= S_IWUSR;
    if (wanted != mode && ::chmod(native.constData(), wanted) != 0)
        ok = false;

    const int old = readDosAttrib(native);
    const int oldBits = old < 0 ? 0 : old;
    int bits = (oldBits & ~kDosBits) | (attrs & kDosBits);
    if (dotName(path) && (attrs & AttrHidden))
        bits = (bits & ~AttrHidden) | (oldBits & AttrHidden);
    if (bits != oldBits) {
        const QByteArray text = "0x" + QByteArray::number(bits, 16);
        if (::setxattr(native.constData(), kDosAttrib, text.constData(), size_t(text.size()), 0) != 0)
            ok = false;
    }
    return ok;
}

TemporarilyWritable::TemporarilyWritable(const QString &path) : path_(nativePath(path))
{
    struct stat st;
    if (::stat(path_.constData(), &st) != 0 || (st.st_mode & S_IWUSR))
        return;
    mode_ = st.st_mode & 07777;
    changed_ = ::chmod(path_.constData(), mode_ | S_IWUSR) == 0;
}

TemporarilyWritable::~TemporarilyWritable() { restore(); }

bool TemporarilyWritable::restore()
{
    if (!changed_)
        return true;
    changed_ = false;
    return ::chmod(path_.constData(), mode_) == 0;
}

} // namespace tw
