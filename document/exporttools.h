#pragma once
// Small checks and names shared by the exports, the document tab and the parameters: which
// office suite runs, what a result file really is, and the names Ghostscript is given.
#include <QString>

namespace exporttools {

// The office suite the conversions run: the executable chosen in the parameters when it
// exists, else "libreoffice" on the search path; empty when there is none.
QString officeSuite();

// Ghostscript reads "%" in an output name as a page-number pattern: each one is doubled.
QString ghostscriptOutputName(const QString &path);

// The installed Ghostscript's sRGB profile (the PDF/A output intent); empty when none is found.
QString srgbProfile();

// True when the file starts like a PDF.
bool isPdf(const QString &path);
// True when the PDF's XMP metadata names part 3, conformance B.
bool isPdfA3b(const QString &path);
// True when the file is of the office format its suffix (".docx", ".odt", ".rtf") names.
bool isOfficeKind(const QString &path, const QString &suffix);

// The compressed copy of a PDF: its directory, its name without the last suffix, "_compress.pdf".
QString compressedName(const QString &path);

} // namespace exporttools
