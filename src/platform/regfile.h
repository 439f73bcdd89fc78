#pragma once
// The registry's contents, read from and written to the text of a registry
// file: the format of registry export files, so that a person can read the
// file and the registry editor of the other system could import it.
//
// The text is kept as it was read. Reading it only finds where each key's
// section begins; a key's values are looked at when the key is read, and
// only the keys that are changed are written anew, so what the program
// never asks for costs little however much of it there is, and stays in the
// file exactly as it stood (names in any spelling, comments, the deletion
// lines of the format, even lines that are no registry lines at all).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
// name is the key's default value. A key exists while it has a section of
// its own or a key below it.
class RegTree {
public:
    bool hasKey(Hive hive, const QString &key) const;
    // Creates the key and any missing parents; false for a malformed path.
    bool createKey(Hive hive, const QString &key);
    std::optional<RegValue> value(Hive hive, const QString &key, const QString &name) const;
    bool setValue(Hive hive, const QString &key, const QString &name, const RegValue &value);
    // One key at a time: a key that still has subkeys stays, as does a hive.
    bool deleteKey(Hive hive, const QString &key);

    // Something was changed since the text was read.
    bool modified() const { return modified_; }
    // A key read or changed so far has a line that is no registry line: the
    // file is no registry file of ours, and what it says cannot be trusted.
    bool broken() const { return broken_; }

    // The same text would be written.
    bool operator==(const RegTree &other) const;

private:
    friend std::optional<RegTree> parseRegFile(const QByteArray &bytes);
    friend QByteArray formatRegFile(const RegTree &tree);

    // A key's section of the text: its header line up to the next header.
    struct Section {
        qsizetype begin = 0, bodyBegin = 0, end = 0;
        qsizetype pathBegin = 0, pathSize = 0; // the key's full path in the header, hive first
        bool deletion = false;                 // [-KEY]: the key and its subkeys read before are gone
        bool dead = false;                     // gone by a deletion line further on
    };
    // The file as read, shared by every copy of the tree.
    struct File {
        QString text;
        std::vector<Section> sections;
        bool wide = false;    // UTF-16 (the registry editor's own export): written back so
        bool utf8Bom = false; // a UTF-8 file that began with a byte-order mark
        QString eol = QStringLiteral("\n");
    };
    // A value line (with the lines it continues on), and the blank and
    // comment lines above it, as read; value is set once it is changed.
    struct Entry {
        QString name;
        QString before, raw;
        std::optional<RegValue> value;
    };
    // A key that is written anew: changed, or made since the text was read.
    struct Key {
        QString header; // the first section's header line as read; empty for a key made here
        QString path;   // full path as first spelt
        std::vector<Entry> entries;
        QString trailing; // blank and comment lines after the last value
    };

    // A line of a key's section: blank or a comment, or a value line (with
    // the lines it goes on over) that sets the value or deletes it ("=-").
    struct KeyLine {
        const Section *section = nullptr;
        qsizetype from = 0, to = 0; // with its line end
        bool value = false, deletion = false;
    };

    QStringView sectionPath(const Section &s) const;
    // Each line of the key's sections in the file, in order, with the
    // value's name; false (and broken) at a line that is no registry line.
    template <typename Visit> bool walkKey(const QString &full, Visit visit) const;
    bool hasOwnSection(const QString &full) const;
    bool existsInFile(const QString &full) const;
    bool exists(const QString &full) const;
    // The key merged from its sections in the file; nothing (and broken)
    // when a line of it is no registry line.
    std::optional<Key> readKey(const QString &full) const;
    // The key to change, made with any missing parents; null when broken.
    Key *keyToChange(const QString &full);

    std::shared_ptr<const File> file_;
    QHash<QString, Key> changed_; // by case-folded full path
    QSet<QString> dropped_;       // keys whose sections in the file are not written
    QStringList appended_;        // keys written after the file's sections, in the order made
    bool modified_ = false;
    mutable bool broken_ = false;
};

// Reads the text of a registry file: UTF-8, or UTF-16 with its byte-order
// mark. Empty text is an empty registry; text that does not have the
// format's first line and well-formed section lines answers nothing.
std::optional<RegTree> parseRegFile(const QByteArray &bytes);
// The text to write: what was read, with the changed keys written anew, in
// the encoding it was read in (UTF-16 as well when a name needs it).
QByteArray formatRegFile(const RegTree &tree);

} // namespace tw
