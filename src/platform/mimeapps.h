#pragma once
// The user's choices of applications for file types: $XDG_CONFIG_HOME/
// mimeapps.list, as the freedesktop.org "Association between MIME types and
// applications" specification describes it. GIO, KDE and the file managers
// read it; they write it too, so it is edited, never rewritten from scratch.
#include <QString>
#include <QStringList>

namespace tw {

class MimeAppsList {
public:
    // The user's own list.
    static QString userPath();

    explicit MimeAppsList(QString path = userPath());
    ~MimeAppsList();
    MimeAppsList(const MimeAppsList &) = delete;
    MimeAppsList &operator=(const MimeAppsList &) = delete;

    // Reads the list; a missing file is an empty one. False when the file is
    // there but cannot be read or parsed: then it must be left as it is.
    bool load();
    // Writes the list back when something changed: atomically, through a
    // symbolic link to its target, with its comments and every line not
    // changed kept. False when it could not be written.
    bool save();

    QStringList added(const QString &type) const;
    QStringList defaults(const QString &type) const;
    // Lists id among the applications added for type (at the end, when it is
    // not there yet) and takes it out of those removed for it.
    void addAssociation(const QString &type, const QString &id);
    // Takes id out of the applications added for type.
    void removeAssociation(const QString &type, const QString &id);
    // Makes id the default application for type.
    void setDefault(const QString &type, const QString &id);

private:
    QStringList list(const char *group, const QString &type) const;
    void setList(const char *group, const QString &type, const QStringList &ids);

    QString path_;
    void *keyFile_; // GKeyFile: GLib's reader, the one GIO reads the file with
    bool changed_ = false;
};

} // namespace tw
