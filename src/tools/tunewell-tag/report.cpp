#include "report.h"

#include "mp3info/clsmp3.h"
#include "mp3info/tracktags.h"

#include <QList>

namespace tw::tag {

namespace {

struct Value {
    const char *name;
    bool isText;
    QString text;
    double number;
};

QList<Value> describe(clsMP3 &m, const QString &readHeader, const TrackTags &v2)
{
    const auto t = [](const char *name, const QString &v) { return Value{name, true, v, 0}; };
    const auto n = [](const char *name, double v) { return Value{name, false, {}, v}; };
    return {
        t("ReadHeader", readHeader),
        t("MPEGVersion", m.MPEGVersion()),
        t("Layer", m.Layer()),
        n("CRCPresent", m.CRCPresent()),
        t("BitRate", m.BitRate()),
        t("SampleRate", m.SampleRate()),
        t("Padding", m.Padding()),
        n("PrivateBit", m.PrivateBit()),
        t("ChannelMode", m.ChannelMode()),
        t("ModeExtension", m.ModeExtension()),
        n("Copyright", m.Copyright()),
        n("Original", m.Original()),
        t("Emphasis", m.Emphasis()),
        n("FrameLength", m.FrameLength()),
        n("TotalFrames", m.TotalFrames()),
        n("PlayTime", m.PlayTime()),
        t("ValidHeader", m.ValidHeader()),
        n("TagPresent", m.TagPresent()),
        t("Title", m.Title()),
        t("Artist", m.Artist()),
        t("Album", m.Album()),
        t("Year", m.Year()),
        t("Comment", m.Comment()),
        t("Genre", m.Genre()),
        t("FileName", m.FileName()),
        t("Path", m.Path()),
        t("FullName", m.FullName()),
        t("FileAttributes", m.FileAttributes()),
        n("ID3v2Present", v2.found ? -1 : 0),
        t("ID3v2Title", v2.title),
        t("ID3v2Artist", v2.artist),
        t("ID3v2Album", v2.album),
        t("ID3v2Year", v2.year),
        t("ID3v2Comment", v2.comment),
        t("ID3v2Genre", v2.genre),
        n("ID3v2Track", v2.trackNumber),
    };
}

QByteArray numberText(double v) { return QByteArray::number(v, 'g', 15); }

// Characters that move the cursor, break lines or start terminal commands:
// the C0 and C1 controls, DEL and the Unicode line and paragraph separators.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

QByteArray hexEscape(char32_t c)
{
    const char *digits = "0123456789abcdef";
    QByteArray out = c <= 0xff ? QByteArray("\\x") : QByteArray("\\u");
    for (int shift = c <= 0xff ? 4 : 12; shift >= 0; shift -= 4)
        out += digits[(c >> shift) & 15];
    return out;
}

QByteArray jsonString(const QString &text)
{
    QByteArray out("\"");
    for (const char32_t c : text.toUcs4()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (isControl(c)) {
            out += "\\u";
            out += hexEscape(c).mid(2).rightJustified(4, '0');
        } else {
            out += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    out += '"';
    return out;
}

// A text as a terminal may show it: the NUL padding of tag fields dropped,
// every control character written as a visible escape (\x1b, \x0a, \u2028)
// and the backslash doubled, so that no text can move the cursor, forge a
// line or be mistaken for an escape.
QByteArray plainText(QString text)
{
    while (text.endsWith(QChar(0)))
        text.chop(1);
    QByteArray out;
    for (const char32_t c : text.toUcs4()) {
        if (c == '\\')
            out += "\\\\";
        else if (isControl(c))
            out += hexEscape(c);
        else
            out += QString::fromUcs4(&c, 1).toUtf8();
    }
    return out;
}

} // namespace

QByteArray textReport(const QString &shownName, clsMP3 &mp3, const QString &readHeader, const TrackTags &v2)
{
    QByteArray out = plainText(shownName) + '\n';
    for (const Value &v : describe(mp3, readHeader, v2))
        out += QByteArray(v.name) + ": " + (v.isText ? plainText(v.text) : numberText(v.number)) + '\n';
    return out;
}

QByteArray jsonReport(clsMP3 &mp3, const QString &readHeader, const TrackTags &v2)
{
    QByteArray out("{");
    bool first = true;
    for (const Value &v : describe(mp3, readHeader, v2)) {
        if (!first)
            out += ',';
        first = false;
        out += '"' + QByteArray(v.name) + "\":" + (v.isText ? jsonString(v.text) : numberText(v.number));
    }
    out += "}\n";
    return out;
}

} // namespace tw::tag
