#include "core/processrunner.h"

#include "core/instancefiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

namespace {
ProcessObserver g_observer;
int g_waitLimitForTests = 0;

// A tool in a session (and so a process group) of its own: ending the group reaches every
// process a script started, not only the script.
class GroupProcess : public QProcess {
protected:
    void setupChildProcess() override { ::setsid(); }
};

QString tr(const char *text)
{
    return QCoreApplication::translate("ProcessRunner", text);
}

// Asks the whole group to stop, gives it a moment (a script's clean-up runs then), and kills
// whatever is left.
void endProcessGroup(QProcess &process)
{
    const qint64 group = process.processId();
    if (group <= 0)
        return;
    ::kill(-pid_t(group), SIGTERM);
    if (!process.waitForFinished(2000))
        process.kill();
    process.waitForFinished(2000);
    ::kill(-pid_t(group), SIGKILL);
}

QByteArray lastLine(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QByteArray();
}

QString describeFailure(const ProcessResult &result, int timeoutMs)
{
    QString reason;
    if (result.cancelled)
        reason = tr("The operation was cancelled.");
    else if (result.timedOut)
        reason = tr("The tool did not finish within %1 s.").arg((timeoutMs + 999) / 1000);
    else if (result.crashed)
        reason = tr("The tool stopped abnormally.");
    else
        reason = tr("The tool ended with exit status %1.").arg(result.exitCode);
    QByteArray line = lastLine(result.standardError);
    if (line.isEmpty())
        line = lastLine(result.standardOutput);
    if (!line.isEmpty() && !result.cancelled)
        reason += QLatin1Char('\n') + QString::fromLocal8Bit(line);
    return reason;
}

// Runs the event loop until the tool ends, the time is up or the user cancels.
void waitWithProgress(QProcess &process, ProcessResult &result, const ProcessOptions &options, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });
    const int maximum = options.progressValue ? qMax(0, options.progressMaximum) : 0;
    QPointer<QProgressDialog> progress =
        new QProgressDialog(options.progressLabel, tr("Cancel"), 0, maximum, options.progressParent);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    // Cancel's button and QProgressDialog::cancel() both leave wasCanceled() set.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (progress->wasCanceled()) {
            result.cancelled = true;
            loop.quit();
        } else if (maximum > 0) {
            progress->setValue(qBound(0, options.progressValue(), maximum - 1));
        }
    });
    poll.start(100);
    // A quick run does not flash a dialog.
    QTimer::singleShot(400, progress, [progress] { progress->show(); });
    deadline.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    delete progress;
}

} // namespace

void setProcessObserver(ProcessObserver observer)
{
    g_observer = std::move(observer);
}

void limitProcessWaitsForTests(int ms)
{
    g_waitLimitForTests = ms;
}

ProcessResult runProcess(const QString &program, const QStringList &arguments, const ProcessOptions &options)
{
    ProcessResult result;
    const int timeoutMs = g_waitLimitForTests > 0 ? qMin(options.timeoutMs, g_waitLimitForTests) : options.timeoutMs;
    GroupProcess process;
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
    if (!process.waitForStarted(timeoutMs)) {
        result.errorString = tr("The tool could not be started: %1").arg(process.errorString());
        return result;
    }
    result.started = true;
    if (!options.standardInput.isEmpty())
        process.write(options.standardInput);
    process.closeWriteChannel();
    if (options.progressParent) {
        waitWithProgress(process, result, options, timeoutMs);
    } else if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = process.state() != QProcess::NotRunning;
    }
    if (result.timedOut || result.cancelled) {
        if (process.state() == QProcess::NotRunning) {
            // It ended just as the wait did: its answer counts.
            result.timedOut = result.cancelled = false;
        } else {
            endProcessGroup(process);
        }
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    const bool ended = result.timedOut || result.cancelled;
    result.crashed = !ended && process.exitStatus() == QProcess::CrashExit;
    result.exitCode = ended ? -1 : process.exitCode();
    if (!result.ok())
        result.errorString = describeFailure(result, timeoutMs);
    return result;
}

bool startDetachedProcess(const QString &program, const QStringList &arguments, QString *error)
{
    if (g_observer)
        g_observer(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // It may outlive this instance, whose temporary folder goes when the instance ends.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), instancefiles::sharedTempPath());
    process.setProcessEnvironment(env);
    if (process.startDetached())
        return true;
    if (error) {
        *error = process.error() == QProcess::UnknownError ? QProcess::tr("Process failed to start")
                                                            : process.errorString();
    }
    return false;
}
