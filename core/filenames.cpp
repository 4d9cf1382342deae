/*
 * Judges the path's text alone, so the file need not exist.
 */
#include "core/filenames.h"

#include <QFileInfo>

namespace filenames {

bool hasSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

} // namespace filenames
