#include "platform/regfile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cctype>

namespace tw {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
constexpr QChar kKeySep = u'\\';

bool hasControlChar(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

std::optional<Hive> hiveFromName(QStringView name)
{
    for (Hive h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (name.compare(hiveName(h), Qt::CaseInsensitive) == 0)
            return h;
    return std::nullopt;
}

QStringView withoutTrailingSeparators(QStringView path)
{
    while (path.endsWith(kKeySep))
        path.chop(1);
    return path;
}

// Below the hive: names that are neither empty nor hold control characters.
bool wellFormedBelowHive(QStringView rest)
{
    qsizetype partStart = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == kKeySep) {
            if (i == partStart)
                return false;
            partStart = i + 1;
        } else if (rest[i].unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

// The full path of a key, hive name first; nothing for a malformed path.
std::optional<QString> fullPath(Hive hive, const QString &key)
{
    const QString root = hiveName(hive);
    if (root.isEmpty())
        return std::nullopt;
    const QStringView k = withoutTrailingSeparators(key);
    if (k.isEmpty())
        return root;
    if (!wellFormedBelowHive(k))
        return std::nullopt;
    return root + kKeySep + k.toString();
}

// Key paths and value names are matched without regard to case, as the
// other system's registry does.
bool sameName(QStringView a, QStringView b) { return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0; }
bool isBelow(QStringView path, QStringView key)
{
    return path.size() > key.size() && path[key.size()] == kKeySep && sameName(path.first(key.size()), key);
}
// The key of a name in a hash: folded as the comparison above folds, one
// code point at a time, a lone surrogate half kept as it is.
QString fold(QStringView path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, path[++i]));
            out += QChar(QChar::highSurrogate(folded));
            out += QChar(QChar::lowSurrogate(folded));
        } else {
            out += c.toCaseFolded();
        }
    }
    return out;
}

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
    out.resize(0); // keeps its room for the next name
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

QByteArray utf16le(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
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

// One line of a value: its name (empty for @) and where its data begins;
// false when the line is no value line.
bool readValueName(QStringView line, QString &name, qsizetype &dataAt)
{
    qsizetype pos = 1;
    if (line.startsWith(u'@')) {
        name.resize(0);
    } else {
        pos = 0;
        if (!readQuoted(line, pos, name))
            return false;
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    dataAt = pos + 1;
    return true;
}

// The data of a value line read as a whole, its continuation lines with
// it: a quoted text, dword:, hex: or hex(type):; hex lists may go on over
// lines that end in a backslash.
std::optional<RegValue> parseData(QStringView raw)
{
    const QList<QStringView> lines = raw.trimmed().split(u'\n');
    QString name;
    qsizetype dataAt = 0;
    const QStringView first = lines.first().trimmed();
    if (!readValueName(first, name, dataAt))
        return std::nullopt;
    const QStringView data = first.sliced(dataAt).trimmed();
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(data, pos, text) || pos != data.size() || lines.size() > 1)
            return std::nullopt;
        return RegValue::text(text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QStringView digits = data.sliced(6);
        if (!isHex(digits, 8) || lines.size() > 1)
            return std::nullopt;
        return RegValue::dword(digits.toUInt(nullptr, 16));
    }
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return std::nullopt;
    quint32 type = REG_BINARY;
    qsizetype colon = 3;
    if (data.size() > 3 && data[3] == u'(') {
        const qsizetype close = data.indexOf(u')');
        if (close < 0)
            return std::nullopt;
        const QStringView code = data.sliced(4, close - 4);
        if (!isHex(code, 8))
            return std::nullopt;
        type = code.toUInt(nullptr, 16);
        colon = close + 1;
    }
    if (colon >= data.size() || data[colon] != u':')
        return std::nullopt;
    QString list = data.sliced(colon + 1).toString();
    for (qsizetype i = 1; list.endsWith(kKeySep); ++i) {
        list.chop(1);
        if (i >= lines.size())
            return std::nullopt;
        list += lines[i].trimmed();
    }
    QByteArray bytes;
    if (!list.isEmpty()) {
        for (QStringView item : QStringView(list).split(u',')) {
            const QStringView b = item.trimmed();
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
    text.reserve(bytes.size() / 2);
    for (qsizetype k = 0; k < bytes.size(); k += 2)
        text += QChar(char16_t(quint8(bytes[k]) | quint8(bytes[k + 1]) << 8));
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return RegValue::text(text);
}

// The lines of a key's sections, one by one: blank and comment lines, and
// value lines with the lines they go on over. pos moves past what is read.
struct LineReader {
    QStringView text;
    qsizetype pos, end;

    // The next line (with its line end) as [from, to); false at the end.
    bool next(qsizetype &from, qsizetype &to)
    {
        if (pos >= end)
            return false;
        from = pos;
        const qsizetype nl = text.indexOf(u'\n', pos);
        to = nl < 0 || nl >= end ? end : nl + 1;
        pos = to;
        return true;
    }
    static QStringView content(QStringView text, qsizetype from, qsizetype to)
    {
        return text.sliced(from, to - from).trimmed();
    }
};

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

QStringView RegTree::sectionPath(const Section &s) const
{
    return QStringView(file_->text).sliced(s.pathBegin, s.pathSize);
}

bool RegTree::hasOwnSection(const QString &full) const
{
    if (!file_ || dropped_.contains(fold(full)))
        return false;
    for (const Section &s : file_->sections)
        if (!s.deletion && !s.dead && sameName(sectionPath(s), full))
            return true;
    return false;
}

bool RegTree::existsInFile(const QString &full) const
{
    if (!file_)
        return false;
    // A section of the key itself, or of any key below it (which brings
    // its parents with it), that is still written.
    for (const Section &s : file_->sections) {
        if (s.deletion || s.dead)
            continue;
        const QStringView path = sectionPath(s);
        if ((sameName(path, full) || isBelow(path, full)) && !dropped_.contains(fold(path)))
            return true;
    }
    return false;
}

bool RegTree::exists(const QString &full) const
{
    if (!full.contains(kKeySep) || changed_.contains(fold(full)))
        return true; // a hive is always there
    return existsInFile(full);
}

template <typename Visit> bool RegTree::walkKey(const QString &full, Visit visit) const
{
    const QStringView text = file_->text;
    QString name;
    for (const Section &s : file_->sections) {
        if (s.deletion || s.dead || !sameName(sectionPath(s), full))
            continue;
        LineReader lines{text, s.bodyBegin, s.end};
        KeyLine line{&s};
        while (lines.next(line.from, line.to)) {
            QStringView content = LineReader::content(text, line.from, line.to);
            line.value = !content.isEmpty() && !content.startsWith(u';');
            line.deletion = false;
            if (line.value) {
                qsizetype dataAt = 0;
                if (!readValueName(content, name, dataAt)) {
                    broken_ = true;
                    return false;
                }
                // A hex list goes on over the lines that end in a backslash.
                for (qsizetype more = 0, till = 0; content.endsWith(kKeySep) && lines.next(more, till); line.to = till)
                    content = LineReader::content(text, more, till);
                line.deletion = content.sliced(dataAt).trimmed() == u"-";
            }
            visit(line, name);
        }
    }
    return true;
}

std::optional<RegTree::Key> RegTree::readKey(const QString &full) const
{
    Key key;
    key.path = full;
    if (!file_)
        return key;
    const QStringView text = file_->text;
    QHash<QString, qsizetype> byName; // entry index by case-folded name
    std::vector<bool> gone;
    QString pending; // blank and comment lines waiting for the value below them
    const bool read = walkKey(full, [&](const KeyLine &line, const QString &name) {
        if (key.header.isEmpty()) {
            key.header =
                text.sliced(line.section->begin, line.section->bodyBegin - line.section->begin).trimmed().toString();
            key.path = sectionPath(*line.section).toString();
        }
        if (!line.value) {
            pending += text.sliced(line.from, line.to - line.from);
            return;
        }
        const QString folded = fold(name);
        const auto it = byName.constFind(folded);
        if (line.deletion) {
            if (it != byName.cend()) {
                gone[size_t(*it)] = true;
                byName.erase(it);
            }
            return; // the lines above it go to the next value
        }
        const QString raw = text.sliced(line.from, line.to - line.from).toString();
        if (it != byName.cend()) {
            Entry &e = key.entries[size_t(*it)];
            e.raw = raw;
            e.before += pending;
        } else {
            byName.insert(folded, qsizetype(key.entries.size()));
            key.entries.push_back(Entry{name, pending, raw, std::nullopt});
            gone.push_back(false);
        }
        pending.clear();
    });
    if (!read)
        return std::nullopt;
    key.trailing = pending;
    if (byName.size() != qsizetype(key.entries.size())) {
        std::vector<Entry> kept;
        for (size_t i = 0; i < key.entries.size(); ++i)
            if (!gone[i])
                kept.push_back(std::move(key.entries[i]));
        key.entries = std::move(kept);
    }
    return key;
}

RegTree::Key *RegTree::keyToChange(const QString &full)
{
    // Missing parents first, so that each is written before its subkeys.
    for (qsizetype at = full.indexOf(kKeySep); at >= 0; at = full.indexOf(kKeySep, at + 1)) {
        const QString parent = full.left(at);
        if (parent.contains(kKeySep) && !exists(parent)) {
            changed_.insert(fold(parent), Key{QString(), parent, {}, {}});
            appended_ << fold(parent);
            modified_ = true;
        }
    }
    const QString folded = fold(full);
    if (const auto it = changed_.find(folded); it != changed_.end())
        return &it.value();
    if (hasOwnSection(full)) {
        auto read = readKey(full);
        if (!read)
            return nullptr;
        return &changed_.insert(folded, std::move(*read)).value();
    }
    // Made here (or there only as the parent of a subkey): written after the file.
    if (!exists(full))
        modified_ = true;
    appended_ << folded;
    return &changed_.insert(folded, Key{QString(), full, {}, {}}).value();
}

bool RegTree::hasKey(Hive hive, const QString &key) const
{
    const auto full = fullPath(hive, key);
    return full && exists(*full);
}

bool RegTree::createKey(Hive hive, const QString &key)
{
    const auto full = fullPath(hive, key);
    if (!full)
        return false;
    if (!full->contains(kKeySep) || exists(*full))
        return true;
    return keyToChange(*full) != nullptr;
}

std::optional<RegValue> RegTree::value(Hive hive, const QString &key, const QString &name) const
{
    const auto full = fullPath(hive, key);
    if (!full)
        return std::nullopt;
    if (const auto it = changed_.constFind(fold(*full)); it != changed_.cend()) {
        for (const Entry &e : it->entries) {
            if (!sameName(e.name, name))
                continue;
            if (e.value)
                return e.value;
            auto v = parseData(e.raw);
            broken_ = broken_ || !v;
            return v;
        }
        return std::nullopt;
    }
    if (!file_ || dropped_.contains(fold(*full)))
        return std::nullopt;
    // Only the value's last line is read; of the others only their names.
    qsizetype foundFrom = -1, foundTo = -1; // the value's last line, when it is there
    const bool read = walkKey(*full, [&](const KeyLine &line, const QString &lineName) {
        if (line.value && sameName(lineName, name)) {
            foundFrom = line.deletion ? -1 : line.from;
            foundTo = line.deletion ? -1 : line.to;
        }
    });
    if (!read)
        return std::nullopt;
    if (foundFrom < 0)
        return std::nullopt;
    auto v = parseData(QStringView(file_->text).sliced(foundFrom, foundTo - foundFrom));
    if (!v)
        broken_ = true;
    return v;
}

bool RegTree::setValue(Hive hive, const QString &key, const QString &name, const RegValue &value)
{
    const auto full = fullPath(hive, key);
    if (!full || hasControlChar(name))
        return false;
    Key *k = keyToChange(*full);
    if (!k)
        return false;
    for (Entry &e : k->entries) {
        if (!sameName(e.name, name))
            continue;
        const std::optional<RegValue> now = e.value ? e.value : parseData(e.raw);
        if (now && *now == value)
            return true;
        e.value = value;
        modified_ = true;
        return true;
    }
    k->entries.push_back(Entry{name, QString(), QString(), value});
    modified_ = true;
    return true;
}

bool RegTree::deleteKey(Hive hive, const QString &key)
{
    const auto full = fullPath(hive, key);
    if (!full || !full->contains(kKeySep) || !exists(*full))
        return false;
    // No key below it may be left.
    for (auto it = changed_.cbegin(); it != changed_.cend(); ++it)
        if (isBelow(it->path, *full))
            return false;
    if (file_)
        for (const Section &s : file_->sections)
            if (!s.deletion && !s.dead && isBelow(sectionPath(s), *full) && !dropped_.contains(fold(sectionPath(s))))
                return false;
    // Its parents stay, though they may have been there only for its sake.
    const qsizetype cut = full->lastIndexOf(kKeySep);
    const QString parent = full->left(cut);
    if (parent.contains(kKeySep) && !changed_.contains(fold(parent)) && !hasOwnSection(parent)) {
        changed_.insert(fold(parent), Key{QString(), parent, {}, {}});
        appended_ << fold(parent);
    }
    const QString folded = fold(*full);
    changed_.remove(folded);
    appended_.removeAll(folded);
    dropped_.insert(folded);
    modified_ = true;
    return true;
}

bool RegTree::operator==(const RegTree &other) const { return formatRegFile(*this) == formatRegFile(other); }

std::optional<RegTree> parseRegFile(const QByteArray &bytes)
{
    auto file = std::make_shared<RegTree::File>();
    file->wide = bytes.startsWith("\xFF\xFE");
    file->utf8Bom = !file->wide && bytes.startsWith("\xEF\xBB\xBF");
    if (file->wide && bytes.size() % 2)
        return std::nullopt; // half a character at the end: no UTF-16
    QStringDecoder decode(file->wide ? QStringDecoder::Utf16LE : QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    file->text = decode(QByteArrayView(bytes).sliced(file->wide ? 2 : file->utf8Bom ? 3 : 0));
    if (decode.hasError() || file->text.contains(QChar(0)))
        return std::nullopt;
    RegTree tree;
    QString &text = file->text;
    if (QStringView(text).trimmed().isEmpty()) {
        tree.file_ = std::move(file);
        return tree;
    }
    qsizetype nl = text.indexOf(u'\n');
    const QStringView first = QStringView(text).first(nl < 0 ? text.size() : nl);
    if (first.trimmed() != kHeader)
        return std::nullopt;
    if (first.endsWith(u'\r'))
        file->eol = QStringLiteral("\r\n");

    std::vector<RegTree::Section> &sections = file->sections;
    bool continued = false; // the line before was a value line ending in a backslash
    bool anyDeletion = false;
    LineReader lines{text, nl < 0 ? text.size() : nl + 1, text.size()};
    qsizetype from = 0, to = 0;
    while (lines.next(from, to)) {
        const QStringView line = LineReader::content(text, from, to);
        if (continued) {
            continued = line.endsWith(kKeySep);
            continue;
        }
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!line.startsWith(u'[')) {
            // A value line: only inside a key that is there.
            if (sections.empty() || sections.back().deletion)
                return std::nullopt;
            continued = line.endsWith(kKeySep);
            continue;
        }
        const bool deletion = line.startsWith(QLatin1String("[-"));
        const qsizetype open = deletion ? 2 : 1;
        if (line.size() < open + 2 || !line.endsWith(u']'))
            return std::nullopt;
        const QStringView inner = withoutTrailingSeparators(line.sliced(open, line.size() - open - 1));
        const qsizetype sep = inner.indexOf(kKeySep);
        if (!hiveFromName(sep < 0 ? inner : inner.first(sep))
            || (sep >= 0 && !wellFormedBelowHive(inner.sliced(sep + 1))) || (deletion && sep < 0))
            return std::nullopt; // a hive cannot go
        if (!sections.empty())
            sections.back().end = from;
        RegTree::Section s;
        s.begin = from;
        s.bodyBegin = to;
        s.pathBegin = inner.data() - text.constData();
        s.pathSize = inner.size();
        s.deletion = deletion;
        anyDeletion = anyDeletion || deletion;
        sections.push_back(s);
    }
    if (continued)
        return std::nullopt; // a hex list that goes on past the end
    if (!sections.empty())
        sections.back().end = text.size();

    // [-KEY] takes away the key and its subkeys read before it.
    if (anyDeletion) {
        QHash<QString, size_t> lastDeletion;
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].deletion)
                lastDeletion.insert(fold(QStringView(text).sliced(sections[i].pathBegin, sections[i].pathSize)), i);
        for (size_t i = 0; i < sections.size(); ++i) {
            RegTree::Section &s = sections[i];
            const QStringView path = QStringView(text).sliced(s.pathBegin, s.pathSize);
            for (qsizetype at = 0; at >= 0 && !s.deletion && !s.dead;) {
                at = path.indexOf(kKeySep, at + 1);
                const auto d = lastDeletion.constFind(fold(at < 0 ? path : path.first(at)));
                s.dead = d != lastDeletion.cend() && *d > i;
            }
        }
    }
    tree.file_ = std::move(file);
    return tree;
}

namespace {

// UTF-16 when the file was (the other system's editor writes it), and when
// the text holds what UTF-8 cannot (a lone surrogate half, which the other
// system allows in a name); else UTF-8, with the mark the file began with.
QByteArray encodeRegFile(QStringView text, bool wide, bool utf8Bom)
{
    if (wide || !text.isValidUtf16())
        return QByteArray("\xFF\xFE") + utf16le(text);
    return (utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

} // namespace

QByteArray formatRegFile(const RegTree &tree)
{
    using Key = RegTree::Key;
    const RegTree::File *file = tree.file_.get();
    if (file && !tree.modified_)
        return encodeRegFile(file->text, file->wide, file->utf8Bom);
    const QString eol = file ? file->eol : QStringLiteral("\n");
    const QStringView text = file ? QStringView(file->text) : QStringView();
    QString out;
    out.reserve(text.size() + 1024);
    // Each piece on lines of its own, whatever the piece before ended with.
    const auto append = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        if (!out.isEmpty() && !out.endsWith(u'\n'))
            out += eol;
        out += piece;
    };
    const auto writeKey = [&](const Key &key) {
        append(key.header.isEmpty() ? u'[' + key.path + u']' + eol : key.header + eol);
        for (const RegTree::Entry &e : key.entries) {
            append(e.before);
            if (e.value)
                append((e.name.isEmpty() ? QStringLiteral("@") : quoted(e.name)) + u'=' + dataText(*e.value) + eol);
            else
                append(e.raw);
        }
        append(key.trailing.isEmpty() && key.header.isEmpty() ? eol : key.trailing);
    };

    const bool blank = text.trimmed().isEmpty();
    if (blank)
        out = kHeader + eol + eol;
    QSet<QString> written;
    if (file && !blank) {
        // The keys whose sections are not written as they stand; few, so
        // each section's name is compared with them rather than folded.
        QStringList special = tree.changed_.keys();
        for (const QString &folded : tree.dropped_)
            if (!tree.changed_.contains(folded))
                special << folded;
        qsizetype raw = 0; // text from here on is written as it stands
        for (const RegTree::Section &s : file->sections) {
            if (s.deletion || s.dead || special.isEmpty())
                continue;
            const QStringView path = tree.sectionPath(s);
            const auto match = std::find_if(special.cbegin(), special.cend(),
                                            [&](const QString &folded) { return sameName(path, folded); });
            if (match == special.cend())
                continue;
            append(text.sliced(raw, s.begin - raw));
            raw = s.end;
            const QString &folded = *match;
            if (!tree.dropped_.contains(folded) && !written.contains(folded)) {
                written.insert(folded);
                writeKey(tree.changed_.value(folded));
            }
        }
        append(text.sliced(raw));
    }
    for (const QString &folded : tree.appended_) {
        if (written.contains(folded))
            continue;
        const auto it = tree.changed_.constFind(folded);
        if (it == tree.changed_.cend())
            continue;
        if (!out.endsWith(eol + eol))
            append(eol);
        written.insert(folded);
        writeKey(*it);
    }
    return encodeRegFile(out, file && file->wide, file && file->utf8Bom);
}

} // namespace tw
