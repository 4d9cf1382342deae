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

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
ProcessObserver g_observer;
int g_waitLimitForTests = 0;

// A tool runs in a session (and so a process group) of its own, so that ending the group
// reaches every process a script started, not only the script. Beside it in that group runs a
// watcher holding the read end of a pipe whose only writer is this program: the kernel closes
// the writer however the program ends (a normal exit, a crash, SIGKILL), and the watcher then
// kills the group. The watcher also keeps the group's id from being reused while the runner
// may still signal it.
class GroupProcess : public QProcess {
public:
    GroupProcess()
    {
        if (::pipe2(m_life, O_CLOEXEC) != 0) {
            m_pipeError = errno;
            m_life[0] = m_life[1] = -1;
        }
    }
    ~GroupProcess() override
    {
        if (state() != QProcess::NotRunning)
            endGroup();
        release();
    }
    // Without the pipe no watcher can be started: why not, or empty.
    QString pipeError() const { return m_pipeError ? QString::fromLocal8Bit(std::strerror(m_pipeError)) : QString(); }

    // After the start: the group is the tool's process id, and the program keeps only the
    // pipe's writer.
    void noteStart()
    {
        m_group = processId();
        closeEnd(0);
    }

    // Asks the whole group to stop, gives it a moment (a script's clean-up runs then), and kills
    // whatever is left of the tool.
    void endGroup()
    {
        if (m_group <= 0)
            return;
        ::kill(-pid_t(m_group), SIGTERM);
        if (!waitForFinished(2000))
            kill();
        waitForFinished(2000);
    }

    // Ends whatever the tool left running and lets the watcher go.
    void release()
    {
        if (m_group > 0)
            ::kill(-pid_t(m_group), SIGKILL);
        m_group = 0;
        closeEnd(0);
        closeEnd(1);
    }

protected:
    // In the child, after the fork and before the exec: only async-signal-safe calls here.
    void setupChildProcess() override
    {
        ::setsid();
        // The tool's own children are its business; an ignored SIGCHLD would also hide the
        // helper's end from waitpid below.
        ::signal(SIGCHLD, SIG_DFL);
        // A helper starts the watcher and ends at once, so the watcher is nobody's child here
        // (a tool that waits for all its children never waits for it).
        const pid_t helper = ::_Fork();
        if (helper == 0) {
            const pid_t watcher = ::_Fork();
            if (watcher == 0)
                watch(m_life[0]);
            ::_exit(watcher > 0 ? 0 : 1);
        }
        int status = -1;
        while (helper > 0 && ::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
        }
        if (helper < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // A tool that could outlive the program is not run.
            static const char message[] = "The tool's watcher could not be started.\n";
            (void)!::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(127);
        }
    }

private:
    [[noreturn]] static void watch(int lifeEnd)
    {
        // The runner ends the group with SIGTERM first; the watcher stays until the end.
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        // Nothing but the pipe's read end: the tool's channels and, above all, every copy of
        // the pipe's writer are closed.
        if (lifeEnd < 0 || ::dup2(lifeEnd, STDIN_FILENO) < 0) {
            ::kill(0, SIGKILL);
            ::_exit(1);
        }
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        for (;;) {
            char byte;
            const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR))
                break;
        }
        ::kill(0, SIGKILL);
        ::_exit(0);
    }

    void closeEnd(int end)
    {
        if (m_life[end] >= 0)
            ::close(m_life[end]);
        m_life[end] = -1;
    }

    int m_life[2];
    int m_pipeError = 0;
    qint64 m_group = 0;
};

QString tr(const char *text)
{
    return QCoreApplication::translate("ProcessRunner", text);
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
    if (!process.pipeError().isEmpty()) {
        result.errorString = tr("The tool could not be started: %1").arg(process.pipeError());
        return result;
    }
    process.start(program, arguments);
    process.noteStart();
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
        // The loop was left while the tool runs, neither cancelled nor out of time: the
        // program is quitting, and the tool goes with it.
        if (!result.timedOut && process.state() != QProcess::NotRunning)
            result.cancelled = true;
    } else if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = process.state() != QProcess::NotRunning;
    }
    if (result.timedOut || result.cancelled) {
        if (process.state() == QProcess::NotRunning) {
            // It ended just as the wait did: its answer counts.
            result.timedOut = result.cancelled = false;
        } else {
            process.endGroup();
        }
    }
    // Nothing the tool started outlives its run.
    process.release();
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
