#include "albums/scanwalk.h"

#include "platform/fileattr.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <iterator>
#include <memory_resource>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tw {
namespace {

using DirId = std::pair<dev_t, ino_t>;

struct HashDirId {
    size_t operator()(const DirId &id) const
    {
        return std::hash<ino_t>()(id.second) * 31 + std::hash<dev_t>()(id.first);
    }
};
// The folders walked so far: a look-up that does not grow with the tree.
// Its entries come from a few large blocks (see walkFolders): a hundred
// thousand of them are given back at once, not one by one as the walk
// ends, which held the window for milliseconds.
using Seen = std::pmr::unordered_set<DirId, HashDirId>;

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// An open folder, closed when it goes out of scope.
class DirFd {
public:
    DirFd() = default;
    explicit DirFd(int fd) : fd_(fd) {}
    ~DirFd() { reset(); }
    DirFd(DirFd &&other) noexcept : fd_(other.release()) {}
    DirFd &operator=(DirFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Folders kept open for their subfolders, which are then opened relative
// to them, so the system looks up one name, not a path. Each is closed when
// its last waiting subfolder has been opened. Beyond kMax the subfolders
// are opened by their full paths, so a wide and deep tree cannot run out
// of file descriptors.
class OpenParents {
public:
    static constexpr int kMax = 128;
    OpenParents() = default;
    OpenParents(const OpenParents &) = delete;
    OpenParents &operator=(const OpenParents &) = delete;
    ~OpenParents()
    {
        for (const Slot &s : slots_)
            if (s.fd >= 0)
                ::close(s.fd);
    }
    // A slot for fd with that many users, or -1 when none is free (fd then
    // stays with the caller).
    int keep(int fd, int users)
    {
        if (free_.empty() && int(slots_.size()) >= kMax)
            return -1;
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = int(slots_.size());
            slots_.push_back({});
        }
        slots_[size_t(slot)] = {fd, users};
        return slot;
    }
    int fd(int slot) const { return slot >= 0 ? slots_[size_t(slot)].fd : -1; }
    void release(int slot)
    {
        if (slot < 0)
            return;
        Slot &s = slots_[size_t(slot)];
        if (--s.users > 0)
            return;
        ::close(s.fd);
        s.fd = -1;
        free_.push_back(slot);
    }

private:
    struct Slot {
        int fd = -1;
        int users = 0;
    };
    std::vector<Slot> slots_;
    std::vector<int> free_;
};

bool isMp3Name(const char *name, size_t len)
{
    return len >= 4 && name[len - 4] == '.' && (name[len - 3] | 0x20) == 'm' && (name[len - 2] | 0x20) == 'p'
           && name[len - 1] == '3';
}

// Sound files the player cannot play, by their name's ending (any case):
// a folder of them is told apart from an empty one.
const struct {
    const char *ending;
    unsigned kind; // a bit, by the order of kOtherSoundNames
} kOtherSoundEndings[] = {
    {".flac", 1}, {".ogg", 2}, {".oga", 2}, {".opus", 2}, {".m4a", 4}, {".aac", 4}, {".wma", 8}, {".wav", 16},
};
const char *const kOtherSoundNames[] = {"FLAC", "Ogg", "AAC", "WMA", "WAV"};

unsigned otherSoundKind(const char *name, size_t len)
{
    for (const auto &o : kOtherSoundEndings) {
        const size_t n = std::strlen(o.ending);
        if (len > n && ::strncasecmp(name + len - n, o.ending, n) == 0)
            return o.kind;
    }
    return 0;
}

// A visible subfolder of a listed folder, links to folders followed.
struct Subfolder {
    qsizetype nameAt, nameLen; // in the listing's names
};

struct Listing {
    QByteArray names;                  // the subfolders' names, one after another
    std::vector<Subfolder> subfolders; // in the order the file system lists them
    bool hasMp3 = false;               // at least one visible "*.mp3" file
    unsigned otherSound = 0;           // the kinds of other sound files seen
};

// Whether the walk may go on: the caller's question, asked between
// entries. Once it says no, it stays no.
class Check {
public:
    explicit Check(const WalkGoOn *goOn = nullptr) : goOn_(goOn) {}
    bool ok()
    {
        if (!stopped_ && goOn_ && !(*goOn_)())
            stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    const WalkGoOn *goOn_;
    bool stopped_ = false;
};

// Whether the entry of an open folder is visible: it exists and its DOS
// attributes do not say hidden or system. Only the attributes are read;
// when they cannot be, a stat tells a file that is there from one that is
// not (fileAttributes reads unreadable attributes as clear).
bool visibleEntry(int dirFd, const QByteArray &folderNative, const char *name)
{
    int bits = dosBits(dirFd, name, folderNative);
    if (bits < 0) {
        struct stat st {};
        if (::fstatat(dirFd, name, &st, 0) != 0)
            return false;
        bits = 0;
    }
    return !(bits & (AttrHidden | AttrSystem));
}

// One pass over one open folder, in the order the file system lists it.
// Names beginning with "." are hidden. The DOS attributes of files are read
// only while they can still decide whether the folder is an album (or for
// every "*.mp3" file when mp3Names is given); those of subfolders are read
// when the subfolder is opened.
void listFolder(int fd, const QByteArray &native, Check &check, Listing &out, bool withSubfolders,
                QStringList *mp3Names = nullptr)
{
    alignas(8) char buf[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buf, sizeof buf);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *e = reinterpret_cast<const dirent64 *>(buf + at);
            at += e->d_reclen;
            if (!check.ok())
                return; // the program is closing
            const char *name = e->d_name;
            if (name[0] == '.')
                continue; // ".", ".." and dot-names are hidden
            const size_t len = std::strlen(name);
            bool isDir = e->d_type == DT_DIR;
            bool isFile = e->d_type == DT_REG;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, name, &st, 0) != 0)
                    continue; // a dangling link
                isDir = S_ISDIR(st.st_mode);
                isFile = S_ISREG(st.st_mode);
            }
            if (isDir) {
                if (withSubfolders) {
                    out.subfolders.push_back({out.names.size(), qsizetype(len)});
                    out.names.append(name, qsizetype(len));
                }
                continue;
            }
            if (!isFile)
                continue;
            if (!isMp3Name(name, len)) {
                out.otherSound |= otherSoundKind(name, len);
                continue;
            }
            if (out.hasMp3 && !mp3Names)
                continue; // one visible file is enough to make an album
            if (!visibleEntry(fd, native, name))
                continue;
            out.hasMp3 = true;
            if (mp3Names)
                *mp3Names << fromNativePath(QByteArray(name, qsizetype(len)));
        }
    }
}

// One folder opened and listed.
struct Listed {
    bool ok = false; // opened, and not marked hidden or system
    DirFd dir;       // still open when it has subfolders (and there was room)
    Listing listing;
};

// Opens a folder (relative to its open parent when parentFd is one) and
// lists it. A folder reached before (by a link, or through a link loop) is
// not listed again: its device and inode are in seen. The root is taken as
// it is; any other folder marked hidden or system is neither an album nor
// walked.
Listed listOne(const QByteArray &native, qsizetype nameAt, int parentFd, bool root, Seen &seen, Check &check)
{
    Listed out;
    const int fd = parentFd >= 0 ? ::openat(parentFd, native.constData() + nameAt, kDirFlags)
                                 : ::open(native.constData(), kDirFlags);
    if (fd < 0) {
        // Skipped without a word to the user; the log says which and why.
        qCInfo(lcScan) << "folder not read:" << fromNativePath(native) << "-" << std::strerror(errno);
        return out;
    }
    out.dir = DirFd(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
        return out;
    if (!root) {
        const int bits = dosBits(fd);
        if (bits > 0 && (bits & (AttrHidden | AttrSystem)))
            return out;
    }
    listFolder(fd, native, check, out.listing, true);
    out.ok = true;
    if (out.listing.subfolders.empty())
        out.dir.reset(); // no subfolder will be opened relative to it
    return out;
}

// A folder waiting to be walked.
struct Pending {
    QString path;
    QByteArray native;
    qsizetype nameAt = 0; // where its own name begins in native
    int parent = -1;      // the slot of its open parent, or -1: opened by path
    bool root = false;
};

// The folders waiting to be walked: a stack of sibling groups, each pushed
// with its smallest path on top, the subfolders of the folder just walked
// above its remaining siblings. Each group also knows the smallest path of
// it and every group below, so that the smallest path still waiting is
// always at hand.
class Waiting {
public:
    bool empty() const { return stack_.empty(); }
    // siblings sorted in album-list order, largest first.
    void pushGroup(std::vector<Pending> &siblings)
    {
        if (siblings.empty())
            return;
        const size_t begin = stack_.size();
        for (Pending &p : siblings)
            stack_.push_back(std::move(p));
        groups_.push_back({begin, lower(groups_.empty() ? kNone : groups_.back().lowest, stack_.size() - 1)});
    }
    Pending pop()
    {
        Pending top = std::move(stack_.back());
        stack_.pop_back();
        if (stack_.size() == groups_.back().begin) {
            groups_.pop_back();
        } else {
            const size_t below = groups_.size() >= 2 ? groups_[groups_.size() - 2].lowest : kNone;
            groups_.back().lowest = lower(below, stack_.size() - 1);
        }
        return top;
    }
    const QString *lowest() const { return groups_.empty() ? nullptr : &stack_[groups_.back().lowest].path; }

private:
    static constexpr size_t kNone = size_t(-1);
    size_t lower(size_t a, size_t b) const
    {
        if (a == kNone)
            return b;
        return lessNoCase(stack_[b].path, stack_[a].path) ? b : a;
    }
    struct Group {
        size_t begin;  // its first (largest) entry on the stack
        size_t lowest; // the smallest path of it and every group below
    };
    std::vector<Pending> stack_;
    std::vector<Group> groups_;
};

// Sorts in runs, then merges them, asking check between the steps: a folder
// of ten thousand subfolders is not sorted in one stretch that holds the
// window. The order is the one std::sort gives, as less is a total order.
// False when check said no (the order is then unfinished).
template <typename Less> bool sortInSlices(std::vector<size_t> &items, Check &check, Less less)
{
    constexpr size_t kRun = 512;
    const auto at = [&](size_t i) { return items.begin() + std::ptrdiff_t(std::min(i, items.size())); };
    for (size_t begin = 0; begin < items.size(); begin += kRun) {
        std::sort(at(begin), at(begin + kRun), less);
        if (!check.ok())
            return false;
    }
    for (size_t width = kRun; width < items.size(); width *= 2) {
        for (size_t begin = 0; begin + width < items.size(); begin += 2 * width) {
            std::inplace_merge(at(begin), at(begin + width), at(begin + 2 * width), less);
            if (!check.ok())
                return false;
        }
    }
    return true;
}

} // namespace

// Each folder is listed a single time for both its subfolders and its own
// MP3 files. Subfolders are walked in album-list order, so the albums come
// mostly in their final order and the smallest path still waiting moves on
// steadily. Of two names of one folder the one the walk reaches first is
// walked. The walk keeps its own stack, so depth costs no call stack.
void walkFolders(const QString &root, const WalkGoOn &goOn, const WalkVisit &visit, unsigned *otherSound)
{
    Check check(goOn ? &goOn : nullptr);
    std::pmr::monotonic_buffer_resource seenBlocks;
    Seen seen(&seenBlocks);
    OpenParents parents;
    Waiting waiting;
    {
        std::vector<Pending> first(1);
        first[0].path = root;
        first[0].native = nativePath(root);
        first[0].root = true;
        waiting.pushGroup(first);
    }
    std::vector<Pending> children, group;
    std::vector<size_t> order;
    while (!waiting.empty()) {
        Pending folder = waiting.pop();
        if (!check.ok())
            return; // the program is closing
        Listed listed = listOne(folder.native, folder.nameAt, parents.fd(folder.parent), folder.root, seen, check);
        parents.release(folder.parent);
        if (check.stopped())
            return; // a listing cut short says nothing
        if (!listed.ok)
            continue;

        // The subfolders in album-list order.
        const Listing &listing = listed.listing;
        if (!listing.subfolders.empty()) {
            children.clear();
            const QString prefix = FixPath(folder.path);
            const QByteArray nativePrefix = folder.native.endsWith('/') ? folder.native : folder.native + '/';
            for (const Subfolder &sub : listing.subfolders) {
                if (!check.ok())
                    return; // the program is closing
                Pending child;
                const QByteArrayView name(listing.names.constData() + sub.nameAt, sub.nameLen);
                child.path.reserve(prefix.size() + name.size());
                child.path += prefix;
                appendFromNativePath(child.path, name);
                child.native.reserve(nativePrefix.size() + name.size() + 1);
                child.native += nativePrefix;
                child.native += name;
                child.nameAt = nativePrefix.size();
                children.push_back(std::move(child));
            }
            order.resize(children.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const qsizetype skip = prefix.size();
            const bool sorted = sortInSlices(order, check, [&](size_t a, size_t b) {
                return lessNoCaseView(QStringView(children[a].path).sliced(skip),
                                      QStringView(children[b].path).sliced(skip));
            });
            if (!sorted)
                return; // the program is closing
            group.clear();
            for (auto i = order.crbegin(); i != order.crend(); ++i)
                group.push_back(std::move(children[*i]));
            // Kept open while its subfolders wait, when there is room.
            const int slot =
                group.empty() || listed.dir.get() < 0 ? -1 : parents.keep(listed.dir.get(), int(group.size()));
            if (slot >= 0) {
                listed.dir.release();
                for (Pending &child : group)
                    child.parent = slot;
            }
            waiting.pushGroup(group);
        }
        if (otherSound)
            *otherSound |= listing.otherSound;
        if (!visit(folder.path, listing.hasMp3, waiting.lowest()))
            return;
    }
}

QStringList otherSoundKinds(unsigned kinds)
{
    QStringList names;
    for (size_t i = 0; i < std::size(kOtherSoundNames); ++i)
        if (kinds & (1u << i))
            names << QString::fromLatin1(kOtherSoundNames[i]);
    return names;
}

bool listMp3Files(const QString &folder, QStringList &names)
{
    const QByteArray native = nativePath(folder);
    const int fd = ::open(native.constData(), kDirFlags);
    if (fd < 0)
        return false;
    const DirFd dir(fd);
    Check check;
    Listing listing;
    listFolder(fd, native, check, listing, false, &names);
    return true;
}

} // namespace tw
