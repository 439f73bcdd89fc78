#pragma once
// The registry: hives, keys and typed values, kept in one text file that
// every running copy of the program shares.
//
// Each write is one step under a lock on the file: read the file again,
// change it, replace it whole (a temporary file beside it, synced, renamed
// over it). Two programs that write at once therefore lose nothing of each
// other's values, and a crash or a full disk leaves the previous file as it
// was. Reads see the file as it stands; a file that has not changed since
// it was last read is not read again, and only the keys asked for are
// looked at (regfile.h). A file that cannot be parsed, or whose key asked
// for turns out not to be, is moved aside (never overwritten) and the
// registry starts empty; one that cannot be read at all is left alone,
// with a line in the log (tunewell.settings).
#include "platform/regfile.h"

namespace tw {

class Registry {
public:
    // $XDG_CONFIG_HOME/tunewell/registry.reg, ~/.config/... when unset.
    static QString defaultPath();

    explicit Registry(QString filePath = defaultPath());
    const QString &filePath() const { return path_; }

    // Reading: true / the value when they exist now.
    bool openKey(Hive hive, const QString &key) const;
    std::optional<RegValue> queryValue(Hive hive, const QString &key, const QString &name) const;
    RegTree contents() const;

    // Writing: false when nothing was changed (no such key, a key with
    // subkeys, a malformed path) or the file could not be replaced.
    bool createKey(Hive hive, const QString &key);
    bool setValue(Hive hive, const QString &key, const QString &name, const RegValue &value);
    bool deleteKey(Hive hive, const QString &key);
    // When nothing written could ever be kept (the file is a folder or no
    // regular file, its folder cannot be made or written), says so in one
    // line on standard error, once per file, and answers false.
    bool warnIfUnwritable() const;
    // Whether a write could be kept now: the folder (made if need be) takes
    // a file of the registry's size beside it, and the registry's name is
    // free or a regular file. Leaves nothing behind.
    bool canSave() const;

    // Every write is on disk when it returns; kept for callers that flush.
    bool flush() const { return true; }

private:
    // What read answers from the file, which is set aside when the part
    // read turns out to be no registry text.
    template <typename Read> auto read(Read ask) const;
    template <typename Change> bool update(Change change);

    QString path_;
};

} // namespace tw
