// GLib's headers name struct members "signals", which Qt's keywords replace:
// include them before anything from Qt.
#include <glib.h>

#include "platform/mimeapps.h"

#include "platform/log.h"
#include "platform/xdgdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tw {
namespace {

// The three group names of the list; list and setList take one of them as the group, with the MIME
// type as the key inside it.
constexpr char kAdded[] = "Added Associations";
constexpr char kRemoved[] = "Removed Associations";
constexpr char kDefaults[] = "Default Applications";

// keyFile_ is held as void* so the header needs no GLib types; this casts it back for each GLib
// call.
GKeyFile *kf(void *p) { return static_cast<GKeyFile *>(p); }

// Comments and translated keys are kept on load, so save writes them back as they were read.
constexpr GKeyFileFlags kKeepAll = GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

} // namespace

QString MimeAppsList::userPath() { return userConfigFolder() + QStringLiteral("mimeapps.list"); }

// The key file starts empty, so a list that is never loaded, or whose file is missing, reads as
// having no entries.
MimeAppsList::MimeAppsList(QString path) : path_(std::move(path)), keyFile_(g_key_file_new()) {}

MimeAppsList::~MimeAppsList() { g_key_file_free(kf(keyFile_)); }

bool MimeAppsList::load()
{
    QFile file(path_);
    if (!file.exists())
        return true;
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    // Checked even when open failed: a file that exists but cannot be opened sets an error too,
    // and returns false before anything is parsed.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcSettings) << "cannot read" << path_ << file.errorString();
        return false;
    }
    GError *error = nullptr;
    // On failure the caller is told not to save, so a file GLib cannot parse is never overwritten
    // with what was read of it.
    if (!g_key_file_load_from_data(kf(keyFile_), text.constData(), gsize(text.size()), kKeepAll, &error)) {
        qCWarning(lcSettings) << path_ << "is not a list of applications, left as it is:" << error->message;
        g_error_free(error);
        return false;
    }
    return true;
}

bool MimeAppsList::save()
{
    // Nothing is written unless setList really changed something.
    if (!changed_)
        return true;
    // A list kept elsewhere (a link into a folder of dotfiles) stays a link.
    const QFileInfo info(path_);
    // A link is resolved so its target is replaced and the link stays; a dangling link fails
    // exists() and path_ itself is written.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path_;
    QDir().mkpath(QFileInfo(target).absolutePath());
    gsize size = 0;
    gchar *text = g_key_file_to_data(kf(keyFile_), &size, nullptr);
    QSaveFile file(target);
    // QSaveFile writes a temporary file and commit renames it over the target, so a failed write
    // leaves the old list as it was.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(text, qint64(size)) == qint64(size) && file.commit();
    g_free(text);
    if (!written) {
        qCWarning(lcSettings) << "cannot write" << target << file.errorString();
        return false;
    }
    changed_ = false;
    return true;
}

QStringList MimeAppsList::list(const char *group, const QString &type) const
{
    QStringList ids;
    gsize count = 0;
    gchar **values = g_key_file_get_string_list(kf(keyFile_), group, type.toUtf8().constData(), &count, nullptr);
    // An absent group or key gives a count of 0 and so an empty list; empty entries, as a trailing
    // ";;" gives, are skipped.
    for (gsize i = 0; i < count; ++i)
        if (*values[i])
            ids << QString::fromUtf8(values[i]);
    g_strfreev(values);
    return ids;
}

void MimeAppsList::setList(const char *group, const QString &type, const QStringList &ids)
{
    // The same list again leaves changed_ unset, so save does not write.
    if (ids == list(group, type))
        return;
    const QByteArray key = type.toUtf8();
    if (ids.isEmpty()) {
        g_key_file_remove_key(kf(keyFile_), group, key.constData(), nullptr);
        // A group left empty by this goes too.
        gsize keys = 0;
        // Only the count is wanted; the key names are freed at once, and a missing group counts 0
        // too.
        g_strfreev(g_key_file_get_keys(kf(keyFile_), group, &keys, nullptr));
        if (keys == 0)
            g_key_file_remove_group(kf(keyFile_), group, nullptr);
    } else {
        // bytes holds the UTF-8 copies that values points into, so it must outlive the set call.
        QList<QByteArray> bytes;
        QList<const gchar *> values;
        for (const QString &id : ids)
            bytes << id.toUtf8();
        for (const QByteArray &b : bytes)
            values << b.constData();
        g_key_file_set_string_list(kf(keyFile_), group, key.constData(), values.constData(), gsize(values.size()));
    }
    changed_ = true;
}

QStringList MimeAppsList::added(const QString &type) const { return list(kAdded, type); }

QStringList MimeAppsList::defaults(const QString &type) const { return list(kDefaults, type); }

void MimeAppsList::addAssociation(const QString &type, const QString &id)
{
    QStringList ids = added(type);
    // Added ["a.desktop"] with id "b.desktop" becomes ["a.desktop", "b.desktop"]; an id already
    // listed keeps its place.
    if (!ids.contains(id))
        setList(kAdded, type, ids << id);
    QStringList removed = list(kRemoved, type);
    // removeAll returns how many it took out, so the removed group is rewritten only when id was
    // in it.
    if (removed.removeAll(id))
        setList(kRemoved, type, removed);
}

void MimeAppsList::removeAssociation(const QString &type, const QString &id)
{
    QStringList ids = added(type);
    if (ids.removeAll(id))
        setList(kAdded, type, ids);
}

// The whole default list becomes id alone, dropping any entries that followed it.
void MimeAppsList::setDefault(const QString &type, const QString &id) { setList(kDefaults, type, {id}); }

} // namespace tw
