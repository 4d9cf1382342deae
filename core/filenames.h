#pragma once
// One rule for the suffixes the program reads, writes and derives names from: the letter case
// of a suffix does not count ("REPORT.PDF" is a PDF, as "report.pdf" is).
#include <QString>

namespace filenames {

// True when the file name's last suffix is `suffix` (given without its dot), in any case.
bool hasSuffix(const QString &path, const QString &suffix);

} // namespace filenames
