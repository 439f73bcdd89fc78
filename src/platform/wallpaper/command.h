#pragma once
// Starts a desktop's own tool directly (no shell: the arguments reach it as
// they are) and waits a bounded time for it.
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The tool's standard output, or nothing when it is not installed, failed
// or took longer than a few seconds (it is then stopped).
std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments);

} // namespace tw
