/*
 * Turns raw file, folder and tag text into what the labels show. displayText cuts the text before
 * its first NUL and the blanks before it, keeps only complete surrogate pairs, and passes control
 * characters and line or paragraph separators to visible, which gives back a symbol for each.
 */
#include "base/displaytext.h"

namespace tw {
namespace {

constexpr char16_t kLineFeedSymbol = 0x2424;  // SYMBOL FOR NEWLINE
constexpr char16_t kControlPictures = 0x2400; // SYMBOL FOR NULL; U+2400 + c for c < 0x20
constexpr char16_t kDeleteSymbol = 0x2421;

QChar visible(char16_t c)
{
    // The line feed is tested before the general C0 case, so it gets U+2424 and not its own
    // picture. A tab, 0x09, becomes U+2409.
    if (c == u'\n')
        return QChar(kLineFeedSymbol);
    if (c < 0x20)
        return QChar(char16_t(kControlPictures + c));
    if (c == 0x7F)
        return QChar(kDeleteSymbol);
    return QChar::ReplacementCharacter;
}

} // namespace

QString displayText(const QString &text)
{
    qsizetype end = text.indexOf(QChar::Null);
    if (end < 0) {
        end = text.size();
    } else {
        // Blanks are trimmed only when a NUL was found, so a text without a NUL keeps its trailing
        // blanks.
        while (end > 0 && text.at(end - 1) == u' ')
            --end;
    }
    QString out;
    out.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar::ReplacementCharacter;
        } else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                   || c.category() == QChar::Separator_Paragraph) {
            out += visible(c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tw
