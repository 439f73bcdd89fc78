#pragma once
// The skin's colour file "color.ins": which text colours the display labels
// and the playlist get. Colours are stored as the skin writes them: 32-bit,
// red in the low byte, green in the second, blue in the third.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace tw {

using SkinColour = std::uint32_t;

// In the order the reader tests the keys.
enum class ColourKey {
    Album,
    TrackName,
    TrackOf,
    TimeIn,
    TimeOut,
    KbpsLabel,
    Kbps,
    KhzLabel,
    Khz,
    PlaylistBackground,
    PlaylistForeground,
};
constexpr int kColourKeyCount = 11;

// "[ALBUM]" etc.: the exact spelling in the file (case matters).
const char *colourKeyName(ColourKey key);

constexpr SkinColour skinRgb(int r, int g, int b)
{
    return SkinColour(r & 0xFF) | SkinColour(g & 0xFF) << 8 | SkinColour(b & 0xFF) << 16;
}
QColor toQColor(SkinColour colour);
SkinColour fromQColor(const QColor &colour);

struct SkinColours {
    std::array<SkinColour, kColourKeyCount> value{};

    SkinColour &operator[](ColourKey k) { return value[static_cast<int>(k)]; }
    SkinColour operator[](ColourKey k) const { return value[static_cast<int>(k)]; }
    QColor qcolor(ColourKey k) const { return toQColor((*this)[k]); }
    bool operator==(const SkinColours &) const = default;

    // The colours of the built-in look.
    static SkinColours defaults();
};

// The value after a key: decimal with optional sign and blanks, or "&H" hex.
// False for anything else, for values outside 32 bits, and for values the
// labels cannot show (system colours, a set high byte).
bool parseColourValue(const QByteArray &text, SkinColour *colour);

// Applies every key found in the text of a colour file, later keys winning.
void readColourIns(const QByteArray &text, SkinColours &colours);
// Same, from a file; false (and nothing changed) when it cannot be read, is
// no regular file (a pipe is never opened) or is larger than 1 MB. whyNot,
// when given, tells why a file that is there was not read; it stays empty
// when there is no file.
bool readColourInsFile(const QString &path, SkinColours &colours, QString *whyNot = nullptr);

} // namespace tw
