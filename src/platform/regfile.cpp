#include "platform/regfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace tw {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
constexpr QChar kKeySep = u'\\';

bool hasControlChar(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

std::optional<Hive> hiveFromName(const QString &name)
{
    for (Hive h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (name.compare(hiveName(h), Qt::CaseInsensitive) == 0)
            return h;
    return std::nullopt;
}

// The full path of a key, hive name first; nothing for a malformed path.
std::optional<QString> fullPath(Hive hive, const QString &key)
{
    const QString root = hiveName(hive);
    if (root.isEmpty())
        return std::nullopt;
    QString k = key;
    while (k.endsWith(kKeySep))
        k.chop(1);
    if (k.isEmpty())
        return root;
    for (const QString &part : k.split(kKeySep))
        if (part.isEmpty() || hasControlChar(part))
            return std::nullopt;
    return root + kKeySep + k;
}

QString fold(const QString &path) { return path.toCaseFolded(); }

bool isHex(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (QChar c : text)
        if (c.unicode() > 0x7f || !std::isxdigit(c.unicode()))
            return false;
    return true;
}

// A double-quoted string starting at pos, with \\ and \" escapes.
bool readQuoted(QStringView s, qsizetype &pos, QString &out)
{
    if (pos >= s.size() || s[pos] != u'"')
        return false;
    out.clear();
    out.reserve(s.size() - pos);
    for (++pos; pos < s.size(); ++pos) {
        QChar c = s[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\') {
            if (++pos >= s.size() || (s[pos] != u'\\' && s[pos] != u'"'))
                return false;
            c = s[pos];
        }
        out += c;
    }
    return false;
}

QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

QString hexBytes(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(',')); }

QByteArray utf16le(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}

QString dataText(const RegValue &v)
{
    if (v.type == REG_SZ) {
        const QString text = v.toText();
        // A line break or NUL would split the line (and could forge a
        // section), so such text goes in the format's UTF-16 hex form.
        if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0)))
            return QStringLiteral("hex(1):") + hexBytes(utf16le(text) + QByteArray(2, '\0'));
        return quoted(text);
    }
    if (v.type == REG_DWORD && v.data.size() == 4)
        return QStringLiteral("dword:%1").arg(v.dwordValue(), 8, 16, QChar(u'0'));
    if (v.type == REG_BINARY)
        return QStringLiteral("hex:") + hexBytes(v.data);
    return QStringLiteral("hex(%1):").arg(v.type, 0, 16) + hexBytes(v.data);
}

// The data after "=": a quoted text, dword:, hex: or hex(type):; hex lists
// may go on over lines that end in a backslash.
std::optional<RegValue> parseData(QStringView data, const QList<QStringView> &lines, qsizetype &i)
{
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(data, pos, text) || pos != data.size())
            return std::nullopt;
        return RegValue::text(text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QStringView digits = data.mid(6);
        if (!isHex(digits, 8))
            return std::nullopt;
        return RegValue::dword(digits.toUInt(nullptr, 16));
    }
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return std::nullopt;
    quint32 type = REG_BINARY;
    qsizetype colon = 3;
    if (data.size() > 3 && data[3] == u'(') {
        const qsizetype close = data.indexOf(u')');
        const QStringView code = data.mid(4, close - 4);
        if (close < 0 || !isHex(code, 8))
            return std::nullopt;
        type = code.toUInt(nullptr, 16);
        colon = close + 1;
    }
    if (colon >= data.size() || data[colon] != u':')
        return std::nullopt;
    QString list = data.mid(colon + 1).toString();
    while (list.endsWith(kKeySep)) {
        list.chop(1);
        if (++i >= lines.size())
            return std::nullopt;
        list += lines[i].trimmed();
    }
    QByteArray bytes;
    if (!list.isEmpty()) {
        for (const QString &item : list.split(u',')) {
            const QString b = item.trimmed();
            if (!isHex(b, 2))
                return std::nullopt;
            bytes += char(b.toUInt(nullptr, 16));
        }
    }
    if (type != REG_SZ)
        return RegValue{type, bytes};
    if (bytes.size() % 2)
        return std::nullopt;
    QString text;
    for (qsizetype k = 0; k < bytes.size(); k += 2)
        text += QChar(char16_t(quint8(bytes[k]) | quint8(bytes[k + 1]) << 8));
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return RegValue::text(text);
}

} // namespace

QString hiveName(Hive hive)
{
    switch (hive) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return {};
}

RegValue RegValue::text(const QString &text) { return {REG_SZ, text.toUtf8()}; }

RegValue RegValue::dword(quint32 n)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char((n >> (8 * k)) & 0xff);
    return {REG_DWORD, b};
}

RegValue RegValue::binary(const QByteArray &bytes) { return {REG_BINARY, bytes}; }

QString RegValue::toText() const { return QString::fromUtf8(data); }

quint32 RegValue::dwordValue() const
{
    quint32 n = 0;
    for (qsizetype k = 0; k < 4 && k < data.size(); ++k)
        n |= quint32(quint8(data[k])) << (8 * k);
    return n;
}

void RegTree::Key::put(const QString &name, const RegValue &value, const QStringList &lineComments)
{
    const QString folded = fold(name);
    auto it = values.find(folded);
    if (it == values.end()) {
        values.emplace(folded, Entry{name, value, lineComments, nextOrder++});
        return;
    }
    it->value = value;
    it->comments += lineComments;
}

RegTree::Key *RegTree::ensureKey(const QString &full)
{
    Key *key = nullptr;
    qsizetype end = 0;
    do {
        end = full.indexOf(kKeySep, end + 1);
        const QString prefix = end < 0 ? full : full.left(end);
        auto it = keys_.find(fold(prefix));
        if (it == keys_.end()) {
            Key made;
            made.path = prefix;
            it = keys_.insert(fold(prefix), made);
        }
        key = &it.value();
    } while (end >= 0);
    return key;
}

const RegTree::Key *RegTree::findKey(Hive hive, const QString &key) const
{
    const auto full = fullPath(hive, key);
    if (!full)
        return nullptr;
    const auto it = keys_.constFind(fold(*full));
    return it == keys_.cend() ? nullptr : &it.value();
}

bool RegTree::hasKey(Hive hive, const QString &key) const
{
    const auto full = fullPath(hive, key);
    return full && (*full == hiveName(hive) || keys_.contains(fold(*full)));
}

bool RegTree::createKey(Hive hive, const QString &key)
{
    const auto full = fullPath(hive, key);
    if (!full)
        return false;
    ensureKey(*full);
    return true;
}

std::optional<RegValue> RegTree::value(Hive hive, const QString &key, const QString &name) const
{
    if (const Key *k = findKey(hive, key)) {
        const auto it = k->values.constFind(fold(name));
        if (it != k->values.cend())
            return it->value;
    }
    return std::nullopt;
}

bool RegTree::setValue(Hive hive, const QString &key, const QString &name, const RegValue &value)
{
    const auto full = fullPath(hive, key);
    if (!full || hasControlChar(name))
        return false;
    ensureKey(*full)->put(name, value);
    return true;
}

bool RegTree::deleteKey(Hive hive, const QString &key)
{
    const auto full = fullPath(hive, key);
    if (!full || *full == hiveName(hive))
        return false;
    const QString folded = fold(*full);
    const auto it = keys_.find(folded);
    if (it == keys_.end())
        return false;
    const QString below = folded + kKeySep;
    const auto next = keys_.lowerBound(below);
    if (next != keys_.end() && next.key().startsWith(below))
        return false;
    keys_.erase(it);
    return true;
}

bool RegTree::eraseTree(const QString &full)
{
    const QString folded = fold(full);
    const bool found = keys_.remove(folded) > 0;
    // Subkeys sort together right after "path\" (not after "path", which
    // "path x" may follow first).
    const QString below = folded + kKeySep;
    auto it = keys_.lowerBound(below);
    while (it != keys_.end() && it.key().startsWith(below))
        it = keys_.erase(it);
    return found;
}

std::optional<RegTree> parseRegFile(const QByteArray &bytes)
{
    const bool wide = bytes.startsWith("\xFF\xFE");
    QStringDecoder decode(wide ? QStringDecoder::Utf16LE : QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes.mid(wide ? 2 : bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0));
    if (decode.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    RegTree tree;
    if (text.trimmed().isEmpty())
        return tree;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    if (lines.first().trimmed() != kHeader)
        return std::nullopt;

    RegTree::Key *current = nullptr;
    bool inDeletedKey = false; // after [-KEY]: no value line may follow
    QStringList comments;      // waiting for the line they stand above
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u';')) {
            comments << line.toString();
            continue;
        }
        if (line.startsWith(u'[')) {
            const bool deletion = line.startsWith(QLatin1String("[-"));
            const qsizetype from = deletion ? 2 : 1;
            if (line.size() < from + 2 || !line.endsWith(u']'))
                return std::nullopt;
            const QString inner = line.mid(from, line.size() - from - 1).toString();
            const qsizetype sep = inner.indexOf(kKeySep);
            const auto hive = hiveFromName(sep < 0 ? inner : inner.left(sep));
            const auto full = hive ? fullPath(*hive, sep < 0 ? QString() : inner.mid(sep + 1)) : std::nullopt;
            if (!full)
                return std::nullopt;
            if (deletion) {
                if (*full == hiveName(*hive))
                    return std::nullopt; // a hive cannot go
                tree.eraseTree(*full);
                current = nullptr;
                inDeletedKey = true;
                continue; // its comments go to whatever follows
            }
            current = tree.ensureKey(*full);
            current->comments += comments;
            comments.clear();
            inDeletedKey = false;
            continue;
        }
        if (!current || inDeletedKey)
            return std::nullopt;
        QString name;
        qsizetype pos = 1;
        if (line[0] != u'@') {
            pos = 0;
            if (!readQuoted(line, pos, name))
                return std::nullopt;
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            return std::nullopt;
        const QStringView data = line.mid(pos + 1).trimmed();
        if (data == u"-") {
            current->values.remove(fold(name));
            continue;
        }
        const auto value = parseData(data, lines, i);
        if (!value)
            return std::nullopt;
        current->put(name, *value, comments);
        comments.clear();
    }
    tree.closingComments_ = comments;
    return tree;
}

QByteArray formatRegFile(const RegTree &tree)
{
    QString out = kHeader + QStringLiteral("\n\n");
    for (const RegTree::Key &key : tree.keys_) {
        // A hive is always there; it needs a section only for its own values.
        if (key.values.isEmpty() && key.comments.isEmpty() && !key.path.contains(kKeySep))
            continue;
        for (const QString &comment : key.comments)
            out += comment + u'\n';
        out += u'[' + key.path + QStringLiteral("]\n");
        QList<const RegTree::Entry *> entries;
        entries.reserve(key.values.size());
        for (const RegTree::Entry &e : key.values)
            entries << &e;
        std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->order < b->order; });
        for (const RegTree::Entry *e : entries) {
            for (const QString &comment : e->comments)
                out += comment + u'\n';
            out += (e->name.isEmpty() ? QStringLiteral("@") : quoted(e->name)) + u'=' + dataText(e->value) + u'\n';
        }
        out += u'\n';
    }
    for (const QString &comment : tree.closingComments_)
        out += comment + u'\n';
    return out.toUtf8();
}

} // namespace tw
