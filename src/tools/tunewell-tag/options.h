#pragma once
// The command line of tunewell-tag.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tw::tag {

struct Options {
    bool json = false;
    bool help = false;
    std::optional<QString> title, artist, album, year, comment;
    std::optional<QString> attributes;
    bool removeTag = false;
    QList<QByteArray> files; // as given, bytes kept
    QString error;           // set when the command line is bad

    bool editsTag() const { return title || artist || album || year || comment; }
};

// Reads the arguments after the program name. Options may stand anywhere
// before "--"; after it every argument is a file, even one that begins with "-".
Options parseOptions(const QList<QByteArray> &args);

extern const char kUsage[];

} // namespace tw::tag
