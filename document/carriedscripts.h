#pragma once
// The shell scripts the program carries as resources, and the external tools they and the
// document view run. Every run goes through the one process runner.
#include "core/processrunner.h"

#include <QString>

class QWidget;

namespace carriedscripts {

// A fresh, private (owner-only, executable) copy of the carried script `name`, with the office
// suite's executable `alternative` put in when it is given; empty when that fails. The caller
// removes the file after the run.
QString prepare(const QString &name, const QString &alternative = QString());

// The script text with `alternative` put in place of the default office-suite paths.
QString withAlternative(const QString &script, const QString &alternative);

// Where Ghostscript is found on the search path; empty when it is not installed.
QString ghostscript();

// What Ghostscript said about a run, for the user: the last `lines` different meaningful lines
// of `output`, without the interpreter's stack dumps and the asterisks it frames errors with;
// empty when it said nothing.
QString ghostscriptMessages(const QByteArray &output, int lines = 4);

// The bounded wait for a tool's run over a document: it grows with the pages and the bytes, so
// a healthy large document finishes; the user can cancel sooner in the progress dialog.
int timeoutForPages(int pages, qint64 bytes = 0);

// Options for a tool run over a document: the wait above, and a progress dialog on `parent`
// showing `label`. Scripts keep their scratch files in `privateDir` (the caller's own
// directory, removed on every way out) rather than in the shared temporary folder.
ProcessOptions toolRun(QWidget *parent, const QString &label, int timeoutMs, const QString &privateDir = QString());

} // namespace carriedscripts
