#pragma once
// The registry's contents in memory, and their text form: the format of
// registry export files, so that a person can read the file and the
// registry editor of the other system could import it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tw {

// The predefined root keys, with the handle values callers know them by.
enum Hive : quint32 {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

// Value type codes.
enum RegType : quint32 {
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

QString hiveName(Hive hive);

struct RegValue {
    quint32 type = REG_SZ;
    // REG_SZ: the text in UTF-8, no terminator; REG_DWORD: 4 bytes, least
    // significant first; anything else: the bytes as they are.
    QByteArray data;

    static RegValue text(const QString &text);
    static RegValue dword(quint32 number);
    static RegValue binary(const QByteArray &bytes);
    QString toText() const;
    quint32 dwordValue() const; // the first 4 bytes, least significant first

    bool operator==(const RegValue &) const = default;
};

// Keys are named below a hive with backslashes between the names ("Control
// Panel\Desktop"); a trailing backslash names the same key, and names are
// matched without regard to case. "" is the hive itself, and "" as a value
// name is the key's default value.
class RegTree {
public:
    bool hasKey(Hive hive, const QString &key) const;
    // Creates the key and any missing parents; false for a malformed path.
    bool createKey(Hive hive, const QString &key);
    std::optional<RegValue> value(Hive hive, const QString &key, const QString &name) const;
    bool setValue(Hive hive, const QString &key, const QString &name, const RegValue &value);
    // One key at a time: a key that still has subkeys stays, as does a hive.
    bool deleteKey(Hive hive, const QString &key);

    bool operator==(const RegTree &) const = default;

private:
    friend std::optional<RegTree> parseRegFile(const QByteArray &bytes);
    friend QByteArray formatRegFile(const RegTree &tree);

    // Comment lines of the file ("; ...") travel with the section or value
    // line that follows them, so that a rewritten file keeps them in place.
    struct Entry {
        QString name; // as first spelt
        RegValue value;
        QStringList comments;
        qint64 order = 0; // place in the key, for writing
        bool operator==(const Entry &o) const { return name == o.name && value == o.value && comments == o.comments; }
    };
    struct Key {
        QString path; // full path as first spelt, hive name first
        QStringList comments;
        QHash<QString, Entry> values; // by case-folded name
        qint64 nextOrder = 0;
        bool operator==(const Key &o) const { return path == o.path && comments == o.comments && values == o.values; }
        void put(const QString &name, const RegValue &value, const QStringList &comments = {});
    };
    Key *ensureKey(const QString &fullPath);
    const Key *findKey(Hive hive, const QString &key) const;
    // Removes a key with every key below it; false when there is none.
    bool eraseTree(const QString &fullPath);

    QMap<QString, Key> keys_;     // by case-folded full path
    QStringList closingComments_; // after the last value
};

// Reads the text of a registry file. Empty text is an empty registry;
// anything that is not a well-formed file of ours answers nothing. The
// deletion lines of the format are applied as they come: "name"=- removes
// a value read before it, [-KEY] a key with its subkeys.
std::optional<RegTree> parseRegFile(const QByteArray &bytes);
QByteArray formatRegFile(const RegTree &tree);

} // namespace tw
