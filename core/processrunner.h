#pragma once
// The one way the program runs an external tool: an argument list (never a shell string),
// a bounded wait, and a failure for a tool that does not start, crashes, times out or is
// cancelled. Each tool runs in a process group of its own, so ending it ends everything it
// started (a script's Ghostscript or office suite included); that group ends with the run, and
// with the program however the program ends (a quit during the run, a crash, a kill).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    bool cancelled = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // Why the run failed, in words for the user: the cause (time-out, exit status, crash, no
    // start) and the tool's last error line. Empty after a success.
    QString errorString;

    // True when the tool ran to its end and answered 0.
    bool ok() const { return started && !timedOut && !crashed && !cancelled && exitCode == 0; }
};

struct ProcessOptions {
    int timeoutMs = 30000;
    QString workingDirectory;
    QByteArray standardInput; // written to the tool and closed; secrets travel here, not in arguments
    QStringList extraEnvironment; // "NAME=value" entries added to the process environment
    // With a parent, the run keeps the window alive: a window-modal progress dialog (a child of
    // the parent, with a Cancel button) shows the label while the tool works. Without one the
    // call blocks.
    QWidget *progressParent = nullptr;
    QString progressLabel;
    // How far the tool is, asked now and then while it works (out of progressMaximum); without
    // it the dialog shows only that the tool is busy.
    std::function<int()> progressValue;
    int progressMaximum = 0;
};

ProcessResult runProcess(const QString &program, const QStringList &arguments,
                         const ProcessOptions &options = ProcessOptions());

// Tests watch what is started: the observer sees every program and its arguments before the
// start. nullptr removes it.
using ProcessObserver = std::function<void(const QString &program, const QStringList &arguments)>;
void setProcessObserver(ProcessObserver observer);

// Tests shorten every bounded wait to at most `ms` milliseconds; 0 restores the real limits.
void limitProcessWaitsForTests(int ms);

// Starts a program the user then works in, without waiting for it (an argument list, never a
// shell string). False, with the reason in error, when it could not be started.
bool startDetachedProcess(const QString &program, const QStringList &arguments, QString *error = nullptr);
