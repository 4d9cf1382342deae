#pragma once
// The shell scripts the program carries as resources, and the external tools they and the
// document view run. Every run goes through the one process runner.
#include <QString>

namespace carriedscripts {

// A fresh, private (owner-only, executable) copy of the carried script `name`, with the office
// suite's executable `alternative` put in when it is given; empty when that fails. The caller
// removes the file after the run.
QString prepare(const QString &name, const QString &alternative = QString());

// The script text with `alternative` put in place of the default office-suite paths.
QString withAlternative(const QString &script, const QString &alternative);

// Where Ghostscript is found on the search path; empty when it is not installed.
QString ghostscript();

// The bounded wait for a run over a whole document: long enough for a healthy large one.
int timeoutForPages(int pages);

} // namespace carriedscripts
