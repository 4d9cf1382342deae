#pragma once
// The one way the program runs an external tool: an argument list (never a shell string),
// a bounded wait, and a failure for a tool that does not start, crashes or times out.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorString;

    // True when the tool ran to its end and answered 0.
    bool ok() const { return started && !timedOut && !crashed && exitCode == 0; }
};

struct ProcessOptions {
    int timeoutMs = 30000;
    QString workingDirectory;
    QByteArray standardInput; // written to the tool and closed; secrets travel here, not in arguments
    QStringList extraEnvironment; // "NAME=value" entries added to the process environment
};

ProcessResult runProcess(const QString &program, const QStringList &arguments,
                         const ProcessOptions &options = ProcessOptions());

// Tests watch what is started: the observer sees every program and its arguments before the
// start. nullptr removes it.
using ProcessObserver = std::function<void(const QString &program, const QStringList &arguments)>;
void setProcessObserver(ProcessObserver observer);

// Starts a program the user then works in, without waiting for it (an argument list, never a
// shell string). False, with the reason in error, when it could not be started.
bool startDetachedProcess(const QString &program, const QStringList &arguments, QString *error = nullptr);
