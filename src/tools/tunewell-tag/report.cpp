#include "report.h"

#include "mp3info/clsmp3.h"

#include <QList>

namespace tw::tag {

namespace {

struct Value {
    const char *name;
    bool isText;
    QString text;
    double number;
};

QList<Value> describe(clsMP3 &m, const QString &readHeader)
{
    const auto t = [](const char *name, const QString &v) { return Value{name, true, v, 0}; };
    const auto n = [](const char *name, double v) { return Value{name, false, {}, v}; };
    return {
        t("ReadHeader", readHeader),     t("MPEGVersion", m.MPEGVersion()),
        t("Layer", m.Layer()),           n("CRCPresent", m.CRCPresent()),
        t("BitRate", m.BitRate()),       t("SampleRate", m.SampleRate()),
        t("Padding", m.Padding()),       n("PrivateBit", m.PrivateBit()),
        t("ChannelMode", m.ChannelMode()), t("ModeExtension", m.ModeExtension()),
        n("Copyright", m.Copyright()),   n("Original", m.Original()),
        t("Emphasis", m.Emphasis()),     n("FrameLength", m.FrameLength()),
        n("TotalFrames", m.TotalFrames()), n("PlayTime", m.PlayTime()),
        t("ValidHeader", m.ValidHeader()), n("TagPresent", m.TagPresent()),
        t("Title", m.Title()),           t("Artist", m.Artist()),
        t("Album", m.Album()),           t("Year", m.Year()),
        t("Comment", m.Comment()),       t("Genre", m.Genre()),
        t("FileName", m.FileName()),     t("Path", m.Path()),
        t("FullName", m.FullName()),     t("FileAttributes", m.FileAttributes()),
    };
}

QByteArray numberText(double v) { return QByteArray::number(v, 'g', 15); }

QByteArray jsonString(const QString &text)
{
    QByteArray out("\"");
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace

QByteArray textReport(const QString &shownName, clsMP3 &mp3, const QString &readHeader)
{
    QByteArray out = shownName.toUtf8() + '\n';
    for (const Value &v : describe(mp3, readHeader))
        out += QByteArray(v.name) + ": " + (v.isText ? v.text.toUtf8() : numberText(v.number)) + '\n';
    return out;
}

QByteArray jsonReport(clsMP3 &mp3, const QString &readHeader)
{
    QByteArray out("{");
    bool first = true;
    for (const Value &v : describe(mp3, readHeader)) {
        if (!first)
            out += ',';
        first = false;
        out += '"' + QByteArray(v.name) + "\":" + (v.isText ? jsonString(v.text) : numberText(v.number));
    }
    out += "}\n";
    return out;
}

} // namespace tw::tag
