#include "core/processrunner.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {
ProcessObserver g_observer;
} // namespace

void setProcessObserver(ProcessObserver observer)
{
    g_observer = std::move(observer);
}

ProcessResult runProcess(const QString &program, const QStringList &arguments, const ProcessOptions &options)
{
    ProcessResult result;
    QProcess process;
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (!options.extraEnvironment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : options.extraEnvironment) {
            const int eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    if (g_observer)
        g_observer(program, arguments);
    process.start(program, arguments);
    if (!process.waitForStarted(options.timeoutMs)) {
        result.errorString = process.errorString();
        return result;
    }
    result.started = true;
    if (!options.standardInput.isEmpty())
        process.write(options.standardInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(options.timeoutMs)) {
        result.timedOut = process.state() != QProcess::NotRunning;
        if (result.timedOut) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.timedOut ? -1 : process.exitCode();
    if (!result.ok() && result.errorString.isEmpty())
        result.errorString = result.timedOut ? QStringLiteral("timed out") : process.errorString();
    return result;
}

bool startDetachedProcess(const QString &program, const QStringList &arguments, QString *error)
{
    if (g_observer)
        g_observer(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error) {
        *error = process.error() == QProcess::UnknownError ? QProcess::tr("Process failed to start")
                                                            : process.errorString();
    }
    return false;
}
