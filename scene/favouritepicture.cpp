/*
 * Keeps one chooser for the whole process, replaced by setChooser. Until one is installed,
 * choosePicture returns a null pixmap.
 */
#include "scene/favouritepicture.h"

#include <QDir>

namespace favourites {

namespace {
Chooser &chooser()
{
    static Chooser current;
    return current;
}
} // namespace

void setChooser(Chooser c)
{
    chooser() = std::move(c);
}

QPixmap choosePicture(const QString &folder)
{
    return chooser() ? chooser()(folder) : QPixmap();
}

QString favouritesFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config/orvane-pdf/images"));
}

} // namespace favourites
