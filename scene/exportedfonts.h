#pragma once
// Fonts that the PDF reader exported from documents stay in a directory of their own. A page
// read back in a later session (the own document file, the page cache) may name such a family
// before any reader has registered it again; these helpers find its file and register it.
#include <QString>
#include <QStringList>

namespace exportedfonts {

// ".config/orvane-pdf/fonts" under the home directory.
QString directory();

// Makes family known to Qt's font database when only an exported font file carries it. Cheap
// after the first call for a family found; for a family not found, the directory's files new
// since the last look (another instance may have written it meanwhile) are read again.
void ensureFamily(const QString &family);

// The family names (name ids 1 and 16) in a TrueType or OpenType file's name table; only that
// table is read.
QStringList familiesOfFile(const QString &path);

} // namespace exportedfonts
