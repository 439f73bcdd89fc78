/*
 * Reads a skin's colour file into SkinColours. readColourInsFile loads at most kMaxColourFile
 * bytes of a regular file and hands them to readColourIns. readColourIns walks the items with
 * ItemReader, matches each one against the exact key spellings, and parses the value that follows
 * with parseColourValue. An unknown key, an item starting with a semicolon, or a value that fails
 * to parse leaves the colour already in colours unchanged, so callers usually start from
 * SkinColours::defaults(). Colours pack red, green and blue into the low three bytes, and toQColor
 * and fromQColor convert them.
 */
#include "skin/colorins.h"

#include "platform/itemreader.h"
#include "platform/regularfile.h"

#include <QBuffer>

#include <cctype>

namespace tw {

namespace {

// Indexed by ColourKey's integer value, so this order must match the enum; colourKeyName and
// keyIndex both rely on it.
constexpr std::array<const char *, kColourKeyCount> kKeyNames{
    "[ALBUM]",
    "[TRACKNAME]",
    "[TRACK_OF_]",
    "[TIME_IN]",
    "[TIME_OUT]",
    "[KBPS_LABEL]",
    "[KBPS]",
    "[KHZ_LABEL]",
    "[KHZ]",
    "[PLAYLIST_BACKGROUND]",
    "[PLAYLIST_FOREGROUND]",
};

// A colour file is a few hundred bytes; one beyond this is something else.
constexpr qint64 kMaxColourFile = 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs from both ends; any other character, such as a carriage return,
// stays and makes the digit checks in parseColourValue fail.
QByteArray trimBlanks(QByteArray text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// A linear, case-sensitive comparison against each spelling; -1 means the item is no key.
int keyIndex(const QByteArray &item)
{
    for (int i = 0; i < kColourKeyCount; ++i)
        if (item == kKeyNames[i])
            return i;
    return -1;
}

} // namespace

const char *colourKeyName(ColourKey key) { return kKeyNames[static_cast<int>(key)]; }

QColor toQColor(SkinColour colour)
{
    // Example: 0x00C0A080 gives red 0x80, green 0xA0 and blue 0xC0.
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

SkinColour fromQColor(const QColor &colour) { return skinRgb(colour.red(), colour.green(), colour.blue()); }

SkinColours SkinColours::defaults()
{
    SkinColours c;
    c[ColourKey::Album] = skinRgb(192, 192, 192);
    c[ColourKey::TrackName] = skinRgb(247, 232, 147);
    c[ColourKey::TrackOf] = skinRgb(192, 192, 192);
    c[ColourKey::TimeIn] = skinRgb(187, 255, 187);
    c[ColourKey::TimeOut] = skinRgb(150, 194, 135);
    c[ColourKey::KbpsLabel] = skinRgb(192, 192, 192);
    c[ColourKey::Kbps] = skinRgb(154, 154, 199);
    c[ColourKey::KhzLabel] = skinRgb(192, 192, 192);
    c[ColourKey::Khz] = skinRgb(154, 154, 199);
    c[ColourKey::PlaylistBackground] = skinRgb(75, 72, 104);
    c[ColourKey::PlaylistForeground] = skinRgb(182, 182, 220);
    return c;
}

bool parseColourValue(const QByteArray &raw, SkinColour *colour)
{
    const QByteArray text = trimBlanks(raw);
    if (text.isEmpty())
        return false;
    qint64 value = 0;
    // Hex: "&HFF8000" gives 0xFF8000, which is blue 0xFF, green 0x80 and red 0. At most eight
    // digits fit 32 bits, so a ninth digit is rejected before conversion.
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        QByteArray digits = text.mid(2);
        if (digits.endsWith('&')) // the long-integer suffix some editors add
            digits.chop(1);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        value = qint64(digits.toULongLong(nullptr, 16));
    } else {
        qsizetype i = 0;
        bool negative = false;
        if (text[0] == '+' || text[0] == '-') {
            negative = text[0] == '-';
            i = 1;
        }
        if (i == text.size())
            return false;
        // Checking the running value against 0xFFFFFFFF on every digit stops accumulation long
        // before qint64 could overflow on a long digit string.
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
            if (value > 0xFFFFFFFFLL)
                return false; // beyond 32 bits
        }
        if (negative)
            value = -value;
        // The negative side is limited to the signed 32-bit range; even -2147483648, which passes
        // here, is rejected below as negative.
        if (value < -0x80000000LL)
            return false;
    }
    // Negative values and a set top bit name system colours, which a skin
    // cannot mean portably; a set high byte is no colour at all.
    if (value < 0 || value > 0xFFFFFF)
        return false;
    *colour = SkinColour(value);
    return true;
}

void readColourIns(const QByteArray &text, SkinColours &colours)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(buffer);
    // A later occurrence of the same key overwrites an earlier one, and a bad value keeps whatever
    // colour was already stored.
    while (!reader.atEnd()) {
        const QByteArray item = reader.nextItem().toUtf8();
        if (item.startsWith(';'))
            continue;
        const int key = keyIndex(item);
        if (key < 0)
            continue;
        // The value is the rest of the key's line after a comma, else the
        // whole next line; a key on the last line has none.
        if (reader.atEnd())
            break;
        SkinColour colour;
        if (parseColourValue(reader.restOfLine().toUtf8(), &colour))
            colours.value[key] = colour;
    }
}

bool readColourInsFile(const QString &path, SkinColours &colours, QString *whyNot)
{
    // A missing file returns false and leaves whyNot untouched; any other failure fills whyNot
    // from notReadBecause.
    const FileContents file = readRegularFile(path, kMaxColourFile);
    if (file.status != FileContents::Ok) {
        if (whyNot && file.status != FileContents::Missing)
            *whyNot = notReadBecause(file);
        return false;
    }
    readColourIns(file.bytes, colours);
    return true;
}

} // namespace tw
