#include "skin/colorins.h"

#include <QFile>

#include <cctype>

namespace tw {

namespace {

constexpr std::array<const char *, kColourKeyCount> kKeyNames{
    "[ALBUM]", "[TRACKNAME]", "[TRACK_OF_]", "[TIME_IN]", "[TIME_OUT]",
    "[KBPS_LABEL]", "[KBPS]", "[KHZ_LABEL]", "[KHZ]",
    "[PLAYLIST_BACKGROUND]", "[PLAYLIST_FOREGROUND]",
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

QByteArray trimBlanks(QByteArray text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Reads the file as a sequence of items: an item ends at a comma or a line
// end (either is consumed with it), a quoted item at its closing quote.
class ItemReader {
public:
    enum class End { Comma, LineEnd, FileEnd };
    struct Item {
        QByteArray text;
        End end = End::FileEnd;
    };

    explicit ItemReader(const QByteArray &text) : text_(text)
    {
        if (text_.startsWith("\xEF\xBB\xBF")) // a byte-order mark from an editor
            pos_ = 3;
    }

    bool atEnd() const { return pos_ >= text_.size(); }

    Item next()
    {
        while (!atEnd() && isBlank(text_[pos_]))
            ++pos_;
        Item item;
        if (!atEnd() && text_[pos_] == '"') {
            const qsizetype start = ++pos_;
            qsizetype close = text_.indexOf('"', start);
            if (close < 0)
                close = text_.size();
            item.text = text_.mid(start, close - start);
            pos_ = qMin(close + 1, text_.size());
            // Whatever stands between the closing quote and the delimiter is dropped.
            while (!atEnd() && text_[pos_] != ',' && !isLineEnd(text_[pos_]))
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (!atEnd() && text_[pos_] != ',' && !isLineEnd(text_[pos_]))
                ++pos_;
            // Blanks after an item do not belong to it, so "[ALBUM]  " is still the key.
            item.text = trimBlanks(text_.mid(start, pos_ - start));
        }
        item.end = consumeDelimiter();
        return item;
    }

    // The rest of the current line, its line end consumed.
    QByteArray restOfLine()
    {
        const qsizetype start = pos_;
        while (!atEnd() && !isLineEnd(text_[pos_]))
            ++pos_;
        QByteArray line = text_.mid(start, pos_ - start);
        consumeDelimiter();
        return line;
    }

private:
    End consumeDelimiter()
    {
        if (atEnd())
            return End::FileEnd;
        const char c = text_[pos_++];
        if (c == ',')
            return End::Comma;
        if (c == '\r' && !atEnd() && text_[pos_] == '\n')
            ++pos_;
        return End::LineEnd;
    }

    const QByteArray &text_;
    qsizetype pos_ = 0;
};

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
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

SkinColour fromQColor(const QColor &colour)
{
    return skinRgb(colour.red(), colour.green(), colour.blue());
}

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
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
            if (value > 0xFFFFFFFFLL)
                return false; // beyond 32 bits
        }
        if (negative)
            value = -value;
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
    ItemReader reader(text);
    while (!reader.atEnd()) {
        const ItemReader::Item item = reader.next();
        if (item.text.startsWith(';'))
            continue;
        const int key = keyIndex(item.text);
        if (key < 0)
            continue;
        QByteArray value;
        if (item.end == ItemReader::End::Comma) {
            value = reader.restOfLine();
        } else if (item.end == ItemReader::End::LineEnd && !reader.atEnd()) {
            value = reader.restOfLine();
        } else {
            break; // a key on the last line has no value
        }
        SkinColour colour;
        if (parseColourValue(value, &colour))
            colours.value[key] = colour;
    }
}

bool readColourInsFile(const QString &path, SkinColours &colours)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    readColourIns(text, colours);
    return true;
}

} // namespace tw
