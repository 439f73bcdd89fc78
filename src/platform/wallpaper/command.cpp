/*
 * Finds the named tool on the executable search path and runs it without a shell, with its
 * standard input on the null device. It gives back the tool's standard output only after a normal
 * exit with code zero within five seconds.
 */
#include "platform/wallpaper/command.h"

#include "platform/log.h"

#include <QProcess>
#include <QStandardPaths>

namespace tw {

std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments)
{
    constexpr int kWaitMs = 5000;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(path, arguments, QIODevice::ReadOnly);
    if (!p.waitForFinished(kWaitMs)) {
        // A tool that overruns is killed and awaited for up to one more second.
        p.kill();
        p.waitForFinished(1000);
        qCWarning(lcSettings) << program << "did not answer";
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qCWarning(lcSettings) << program << arguments << "failed:" << p.readAllStandardError().trimmed();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

} // namespace tw
