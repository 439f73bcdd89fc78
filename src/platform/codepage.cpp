/*
 * Turns fixed-width field bytes into text and back, choosing a legacy code page from the
 * environment or the locale. Decoding takes valid UTF-8 as it is and otherwise converts from the
 * code page through iconv. Encoding uses the code page only when the whole text converts and the
 * cut bytes read back as a prefix of that text; otherwise it falls back to UTF-8. Converter wraps
 * one iconv descriptor, and cutToFit uses a binary search over character boundaries to fit the
 * byte limit.
 */
#include "platform/codepage.h"

#include <QList>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <optional>

namespace tw {

namespace {

class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure; ok() tests for that, and the destructor closes
    // only a valid descriptor.
    Converter(const char *to, const char *from) : cd_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in. A sequence that cannot be converted either fails
    // the whole conversion (strict) or becomes the replacement and is skipped
    // one byte at a time.
    std::optional<QByteArray> run(const QByteArray &in, bool strict, const QByteArray &replacement = {})
    {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        char *src = const_cast<char *>(in.constData());
        size_t left = size_t(in.size());
        char buf[256];
        while (left > 0) {
            char *dst = buf;
            size_t room = sizeof buf;
            // iconv advances src, left, dst and room as it goes; E2BIG only means buf is full, so
            // what fits is appended and the loop goes on.
            const size_t r = ::iconv(cd_, &src, &left, &dst, &room);
            // errno is saved first, because out.append may allocate and change it.
            const int err = errno;
            out.append(buf, dst - buf);
            if (r != size_t(-1) || err == E2BIG)
                continue;
            // EILSEQ, or EINVAL for a sequence cut off at the end
            if (strict)
                return std::nullopt;
            // The lenient path emits the replacement once per bad byte, so two undefined bytes in
            // a row give two replacements.
            out.append(replacement);
            ++src;
            --left;
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // The closing shift sequence of a stateful code page.
        char *dst = buf;
        size_t room = sizeof buf;
        ::iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf, dst - buf);
        return out;
    }

private:
    iconv_t cd_;
};

bool iconvKnows(const QByteArray &name) { return Converter("UTF-8", name.constData()).ok(); }

QByteArray localeName()
{
    // The first non-empty variable wins; when none is set, the empty name makes codePageForLocale
    // answer CP1252.
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *v = std::getenv(var);
        if (v && *v)
            return QByteArray(v);
    }
    return {};
}

// Code points of text, surrogate pairs kept together: offsets into text.
QList<qsizetype> characterEnds(const QString &text)
{
    // For "a", then "é", then a character written as a surrogate pair, ends is {1, 2, 4}. A lone
    // surrogate counts as one character.
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ends.append(i + 1);
    }
    return ends;
}

std::optional<QByteArray> encodeIn(const QByteArray &codePage, const QString &text)
{
    Converter c(codePage.constData(), "UTF-8");
    if (!c.ok())
        return std::nullopt;
    return c.run(text.toUtf8(), true);
}

// The longest whole-character prefix of text whose encoding fits maxBytes.
// Encoded lengths only grow with the prefix, so a binary search finds it.
QByteArray cutToFit(const QString &text, qsizetype maxBytes, const std::function<QByteArray(const QString &)> &encode)
{
    const QList<qsizetype> ends = characterEnds(text);
    // lo is the count of characters known to fit and hi the most that might. mid rounds up, so lo
    // = mid always moves forward. With three 2-byte characters and maxBytes 5: mid 2 gives 4
    // bytes, so lo becomes 2; mid 3 gives 6 bytes, so hi becomes 2; best is the first two
    // characters.
    qsizetype lo = 0, hi = ends.size();
    QByteArray best;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        const QByteArray bytes = encode(text.left(ends[mid - 1]));
        if (bytes.size() <= maxBytes) {
            lo = mid;
            best = bytes;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

} // namespace

QByteArray codePageForLocale(const QByteArray &locale)
{
    // "language_TERRITORY.codeset@modifier"
    QByteArray name = locale;
    // "zh_CN.UTF-8" becomes "zh_CN" and "de_DE@euro" becomes "de_DE".
    for (char stop : {'.', '@'}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0)
            name.truncate(at);
    }
    const qsizetype us = name.indexOf('_');
    // Case is normalised, so "ZH_cn" matches. A bare "zh" has no territory and falls through to
    // CP1252.
    const QByteArray lang = (us >= 0 ? name.left(us) : name).toLower();
    const QByteArray territory = us >= 0 ? name.mid(us + 1).toUpper() : QByteArray();
    if (lang == "zh")
        if (territory == "CN" || territory == "SG")
            return "GBK";
    if (lang == "zh")
        if (territory == "TW" || territory == "HK")
            return "BIG5";
    if (lang == "ja")
        return "SHIFT_JIS";
    if (lang == "ko")
        return "EUC-KR";
    if (lang == "ru" || lang == "uk")
        return "CP1251";
    return "CP1252";
}

QByteArray ansiCodePage()
{
    const char *over = std::getenv("TUNEWELL_CODEPAGE");
    // The override counts only if iconv can convert from it to UTF-8; otherwise the locale
    // decides.
    if (over && *over && iconvKnows(QByteArray(over)))
        return QByteArray(over);
    return codePageForLocale(localeName());
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        // Only the first continuation byte gets a narrowed range. Later ones need only the
        // 10xxxxxx pattern. Lead bytes C0, C1, F5 to FF and stray continuation bytes reach the
        // final else and fail.
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // A sequence cut off at the end fails here rather than reading past n. For example, E0 80
        // 80 fails at the next check because 80 is below A0.
        if (n - i - 1 < more)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

QString decodeAnsi(const QByteArray &bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    Converter c("UTF-8", ansiCodePage().constData());
    // Latin-1 maps each byte to one character, so no byte is lost when the code page cannot be
    // opened.
    if (!c.ok())
        return QString::fromLatin1(bytes);
    // Lenient mode turns each byte the code page lacks into the U+FFFD replacement character.
    const auto out = c.run(bytes, false, QByteArrayLiteral("\xEF\xBF\xBD"));
    return out ? QString::fromUtf8(*out) : QString::fromLatin1(bytes);
}

QByteArray encodeAnsi(const QString &text, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    const QByteArray codePage = ansiCodePage();
    // The whole text is first encoded strictly; if any character is missing from the code page, it
    // goes straight to UTF-8.
    if (encodeIn(codePage, text)) {
        const QByteArray bytes = cutToFit(
            text, maxBytes, [&](const QString &part) { return encodeIn(codePage, part).value_or(QByteArray()); });
        // Code-page bytes that happen to be valid UTF-8 would read back as
        // other text; UTF-8 is then the only faithful form.
        const QString back = decodeAnsi(bytes);
        if (text.startsWith(back) && encodeIn(codePage, back).value_or(QByteArray()) == bytes)
            return bytes;
    }
    // UTF-8 can encode every character, so this cut always keeps whole characters up to maxBytes.
    return cutToFit(text, maxBytes, [](const QString &part) { return part.toUtf8(); });
}

} // namespace tw
