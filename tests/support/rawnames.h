#pragma once
// Files whose names are bytes as a disk may hold them, not necessarily
// UTF-8. Qt's file functions take names as text, so these use the bytes.
#include <QByteArray>
#include <QString>

namespace tw::test {

// Writes root/rel (rel given as bytes, folders made on the way).
bool writeFileBytes(const QString &root, const QByteArray &rel, const QByteArray &content = {});

// Removes everything below root, whatever its names; root itself stays.
void removeContents(const QString &root);

} // namespace tw::test
