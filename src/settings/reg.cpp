#include "settings/reg.h"

#include <cmath>
#include <optional>

namespace tw {

namespace {

// The reader's buffer: longer values answer kNotFound.
constexpr qsizetype kBufferSize = 2048;

// A number or numeric text as 32 bits, rounded half to even; negative
// numbers keep their two's-complement bits. Nothing for other text.
std::optional<quint32> toDword(const QVariant &value)
{
    bool ok = false;
    const double d = std::nearbyint(value.toDouble(&ok));
    if (!ok || !(d >= -2147483648.0 && d <= 4294967295.0))
        return std::nullopt;
    return d < 0 ? quint32(qint32(d)) : quint32(d);
}

QString toText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

void DeleteRegKey(Hive hive, const QString &key) { Registry().deleteKey(hive, key); }

void SetRegValue(Hive hive, const QString &key, const QString &name, quint32 type, const QVariant &value)
{
    Registry reg;
    if (type == REG_DWORD) {
        // Text that is no number is not written rather than written as 0.
        if (const auto n = toDword(value))
            reg.setValue(hive, key, name, RegValue::dword(*n));
        return;
    }
    // Every other type code is stored as text.
    reg.setValue(hive, key, name, RegValue::text(toText(value)));
    reg.flush();
}

void WarnIfRegistryUnwritable() { Registry().warnIfUnwritable(); }

bool RegistryCanSave() { return Registry().canSave(); }

std::optional<QString> GetRegText(Hive hive, const QString &key, const QString &name)
{
    const auto v = Registry().queryValue(hive, key, name);
    if (!v || v->type != REG_SZ)
        return std::nullopt;
    return v->toText();
}

QString GetRegValue(Hive hive, const QString &key, const QString &name)
{
    const auto v = Registry().queryValue(hive, key, name);
    // Text is measured as the system measured it, with its terminator.
    if (!v || v->data.size() + (v->type == REG_SZ ? 1 : 0) > kBufferSize)
        return kNotFound;
    switch (v->type) {
    case REG_DWORD:
        return QStringLiteral("%1").arg(v->dwordValue(), 3, 10, QChar(u'0'));
    case REG_BINARY:
        return QString::fromLatin1(v->data.toHex()).toUpper();
    case REG_SZ:
        return v->toText();
    default:
        // Other types carry a terminator of one byte.
        return QString::fromUtf8(v->data.left(v->data.size() - 1));
    }
}

} // namespace tw
