// tunewell-tag: shows the ID3v1 tag, the MPEG header fields and the ID3v2
// tag of MP3 files, and edits the ID3v1 tag and the file attributes.
#include "mp3info/clsmp3.h"
#include "mp3info/mp3file.h"
#include "mp3info/tagreader.h"
#include "options.h"
#include "platform/paths.h"
#include "report.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

using namespace tw;

// Writes "tunewell-tag: <name>: <what>" to stderr as UTF-8.
void say(const QString &name, const QString &what)
{
    const QByteArray line = "tunewell-tag: " + name.toUtf8() + ": " + what.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

// Why a path cannot be handled as an MP3 file.
QString notAFile(const QString &path)
{
    // exists() follows symbolic links. So a link to nothing falls through to the third test, and a
    // link to a folder is reported as a folder.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    if (!info.exists())
        return QStringLiteral("broken symbolic link");
    return QStringLiteral("not a regular file");
}

// Applies the edits of the command line; false when one failed.
bool edit(clsMP3 &mp3, const tag::Options &o, const QString &shown)
{
    using Setter = bool (clsMP3::*)(const QString &);
    // Each optional field is paired with its setter and applied in this order. The first failure
    // stops the rest, so later fields are left unwritten.
    const std::pair<const std::optional<QString> *, Setter> sets[] = {
        {&o.title, &clsMP3::setTitle}, {&o.artist, &clsMP3::setArtist},   {&o.album, &clsMP3::setAlbum},
        {&o.year, &clsMP3::setYear},   {&o.comment, &clsMP3::setComment},
    };
    for (const auto &[value, setter] : sets) {
        if (*value && !(mp3.*setter)(**value)) {
            say(shown, QStringLiteral("cannot write the tag: ") + mp3.lastWriteError());
            return false;
        }
    }
    if (o.removeTag && !mp3.RemoveTag()) {
        // If RemoveTag fails with no write error, the file simply had no tag: that gets a notice
        // and counts as success.
        if (!mp3.lastWriteError().isEmpty()) {
            say(shown, QStringLiteral("cannot remove the tag: ") + mp3.lastWriteError());
            return false;
        }
        say(shown, QStringLiteral("has no ID3v1 tag to remove"));
    }
    if (o.attributes && !mp3.setFileAttributes(*o.attributes)) {
        say(shown, QStringLiteral("cannot set the attributes: ") + mp3.lastWriteError());
        return false;
    }
    return true;
}

void write(const QByteArray &bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const tag::Options o = tag::parseOptions(args);
    if (o.help) {
        write(tag::kUsage);
        return 0;
    }
    if (!o.error.isEmpty()) {
        // Usage errors print the usage text and exit with 2. Failures on single files give 1.
        const QByteArray msg = "tunewell-tag: " + o.error.toLocal8Bit() + '\n' + tag::kUsage;
        std::fwrite(msg.constData(), 1, size_t(msg.size()), stderr);
        return 2;
    }

    int status = 0;
    bool firstText = true;
    // Each file is handled on its own; a failure sets the status to 1 and moves on to the next
    // file.
    for (const QByteArray &raw : o.files) {
        const QString shown = fromNativePath(raw);
        // A full path, so that FileName and Path are split from it.
        const QString full = QDir::current().absoluteFilePath(shown);
        clsMP3 mp3;
        mp3.setFullName(full);
        // A result of -1 means the path could not be taken as a file, and notAFile says why.
        if (mp3.ReadMP3Info() == -1) {
            say(shown, notAFile(full));
            status = 1;
            continue;
        }
        // The probe exists to report the system's reason when the file cannot be opened for
        // reading. It is closed when the if ends.
        if (Mp3File probe(full, Mp3File::ReadOnly); !probe.isOpen()) {
            say(shown, QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(probe.error())));
            status = 1;
            continue;
        }
        const bool edits = o.editsTag() || o.removeTag || o.attributes;
        if (edits) {
            if (!edit(mp3, o, shown))
                status = 1;
            // The file is read again even when an edit failed, so the report shows what actually
            // got written.
            mp3.ReadMP3Info(); // show what the file now holds
        }
        // "-2" stands for a missing MPEG header in both report forms.
        const QString readHeader = mp3.HeaderFound() ? QString() : QStringLiteral("-2");
        const TrackTags v2 = readId3v2Tags(full);
        if (o.json) {
            write(tag::jsonReport(mp3, readHeader, v2));
        } else {
            // Text reports are separated by a blank line; JSON output gets none.
            if (!firstText)
                write("\n");
            firstText = false;
            write(tag::textReport(shown, mp3, readHeader, v2));
        }
    }
    std::fflush(stdout);
    return status;
}
