#include "platform/paths.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tw {

QString FixPath(const QString &path)
{
    if (path.endsWith(kSep))
        return path;
    return path + kSep;
}

QString folderForm(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSep))
        p.chop(1);
    return p.isEmpty() ? QString(kSep) : p;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool endsWithNoCase(const QString &text, const QString &suffix) { return text.endsWith(suffix, Qt::CaseInsensitive); }

bool lessNoCaseView(QStringView a, QStringView b)
{
    // The toolkit's comparison without regard to case, with the same answer
    // but quicker on paths, which mostly share a long beginning and are
    // mostly ASCII: the equal beginning is passed over as it is, ASCII
    // characters are folded here, and the toolkit takes over at the first
    // other character. A pair of surrogates is never cut: folding needs both.
    const qsizetype n = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i > 0 && i < n && a[i - 1].isHighSurrogate())
        --i;
    int c = 0;
    for (; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) {
            c = a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive);
            break;
        }
        const int fx = x >= 'A' && x <= 'Z' ? x + 32 : x;
        const int fy = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (fx != fy) {
            c = fx - fy;
            break;
        }
    }
    if (i == n)
        c = a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    // Names that differ only in case still need a stable, total order.
    return c != 0 ? c < 0 : a < b;
}

bool lessNoCase(const QString &a, const QString &b) { return lessNoCaseView(a, b); }

bool matchesPattern(const QString &name, const QString &pattern)
{
    // Matched here, not by the toolkit's regular expressions: a score of
    // patterns compiled on every thread that looks for covers kept the
    // expression compiler's pages and the compiled code resident (about
    // half a megabyte), for what a star and a question mark need.
    // Characters are whole code points (a pair of surrogates is one),
    // folded as the toolkit folds them. On a mismatch the last star takes
    // one more character.
    const auto read = [](const QString &s, qsizetype i, char32_t &c) -> qsizetype {
        if (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            return 2;
        }
        c = s[i].unicode();
        return 1;
    };
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0; // after the last star, and where its run ends in name
    while (n < name.size()) {
        char32_t c = 0, wanted = 0;
        const qsizetype nLen = read(name, n, c);
        const qsizetype pLen = p < pattern.size() ? read(pattern, p, wanted) : 0;
        if (pLen && wanted == u'*') {
            starP = ++p;
            starN = n;
        } else if (pLen && (wanted == u'?' || wanted == c || QChar::toCaseFolded(wanted) == QChar::toCaseFolded(c))) {
            n += nLen;
            p += pLen;
        } else if (starP >= 0) {
            starN += read(name, starN, c);
            n = starN;
            p = starP;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // an undecodable byte b reads as U+DC00 + b (b >= 0x80)

bool isEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at p (at most n bytes), 0 when there is none.
int validSequence(const unsigned char *p, qsizetype n, char32_t *cp)
{
    const unsigned char b = p[0];
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (b == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    char32_t c = b & (0x7F >> len);
    for (int i = 1; i < len; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    *cp = c;
    return len;
}

} // namespace

QByteArray nativePath(const QString &path)
{
    QByteArray out;
    out.reserve(path.size() * 3);
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = path.at(i).unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(c, path.at(i + 1).unicode()));
            ++i;
        } else if (isEscapedByte(c)) {
            out += char(c - kEscapeBase);
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, QChar::ReplacementCharacter); // names no file
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

QString fromNativePath(const QByteArray &bytes)
{
    QString out;
    appendFromNativePath(out, bytes);
    return out;
}

void appendFromNativePath(QString &out, QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    out.reserve(out.size() + n);
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out += QChar(p[i++]);
            continue;
        }
        char32_t cp = 0;
        if (const int len = validSequence(p + i, n - i, &cp)) {
            out += QChar::fromUcs4(cp);
            i += len;
        } else {
            out += QChar(char16_t(kEscapeBase + p[i++]));
        }
    }
}

QString fileUrl(const QString &path)
{
    return QStringLiteral("file://") + QString::fromLatin1(nativePath(path).toPercentEncoding("/"));
}

bool isFolder(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString programFile()
{
    std::vector<char> buf(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buf.size())
            return fromNativePath(QByteArray(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

QString currentFolder()
{
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buf.resize(buf.size() * 2);
    }
    return fromNativePath(QByteArray(buf.data()));
}

} // namespace tw
