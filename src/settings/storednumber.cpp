/*
 * Reads the program's numeric registry texts by their leading number. leadingNumber finds that
 * number, and valOf gives 0 when there is none. readStoredNumber rounds it and gives -1 when it is
 * missing or outside the 32-bit range.
 */
#include "settings/storednumber.h"

#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QRegularExpression>

#include <cmath>

namespace tw {
namespace {

std::optional<double> leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).trimmed().toDouble();
}

} // namespace

std::optional<int> asInt32(double value)
{
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return std::nullopt;
    return static_cast<int>(value);
}

int readStoredNumber(const QString &valueName)
{
    // What is no 32-bit number counts as not found (-1).
    const auto number = leadingNumber(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, valueName));
    // std::round rounds halves away from zero, so "2.5abc" reads as 2.5 and gives 3.
    return number ? asInt32(std::round(*number)).value_or(-1) : -1;
}

double valOf(const QString &text) { return leadingNumber(text).value_or(0.0); }

} // namespace tw
