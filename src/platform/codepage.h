#pragma once
// The "ANSI code page" that ID3v1 text is kept in. It follows the locale as
// it would on Windows: zh_CN and zh_SG give GBK, zh_TW and zh_HK Big5, ja
// Shift_JIS, ko EUC-KR, ru and uk CP1251, every other locale CP1252. The
// environment variable TUNEWELL_CODEPAGE (an iconv name) overrides it.
#include <QByteArray>
#include <QString>

namespace tw {

// The iconv name for a locale name such as "zh_CN.UTF-8" or "de_DE@euro".
QByteArray codePageForLocale(const QByteArray &locale);

// The code page in use: TUNEWELL_CODEPAGE when iconv knows it, else the one
// of the locale (LC_ALL, else LC_CTYPE, else LANG).
QByteArray ansiCodePage();

bool isValidUtf8(const QByteArray &bytes);

// Text of a fixed-width field: UTF-8 when the bytes are valid UTF-8, else the
// code page. Every byte is kept, NULs included; a byte the code page does not
// define becomes U+FFFD.
QString decodeAnsi(const QByteArray &bytes);

// Bytes for a field of at most maxBytes: in the code page when every
// character fits it and the bytes read back as the same text, else in UTF-8.
// A text that is too long is cut after its last whole character.
QByteArray encodeAnsi(const QString &text, qsizetype maxBytes);

} // namespace tw
