/*
 * Loads one picture file as a single page and describes it in a small HTML table. The constructor
 * fills the lists of filters and suffixes, and loadFile() hands the suffixes to the shared loader
 * check before it reads the picture. The size declared in the header is then held against the
 * shared limits; only an accepted picture is decoded, stored under index 0 of pages and described
 * by imageInfo(). Failures go through loaderFails() with the reason that the reader or the limits
 * gave.
 */
#include "plugin_image.h"

#include "loadersupport.h"
#include "picturelimits.h"

#include <QImageReader>

Plugin_Image::Plugin_Image()
{
    // The translator goes in first because the texts below are translated once, here, and stored
    // as finished strings.
    setupTranslator();
    const char *const filters[][2] = {
        {QT_TRANSLATE_NOOP("QObject", "BMP Files %0"), "(*.bmp)"},
        {QT_TRANSLATE_NOOP("QObject", "GIF Files %0"), "(*.gif)"},
        {QT_TRANSLATE_NOOP("QObject", "JPEG Files %0"), "(*.jpeg)"},
        {QT_TRANSLATE_NOOP("QObject", "JPG Files %0"), "(*.jpg)"},
        {QT_TRANSLATE_NOOP("QObject", "PBM Files %0"), "(*.pbm)"},
        {QT_TRANSLATE_NOOP("QObject", "PGM Files %0"), "(*.pgm)"},
        {QT_TRANSLATE_NOOP("QObject", "PNG Files %0"), "(*.png)"},
        {QT_TRANSLATE_NOOP("QObject", "PPM Files %0"), "(*.ppm)"},
        {QT_TRANSLATE_NOOP("QObject", "SVG Files %0"), "(*.svg)"},
        {QT_TRANSLATE_NOOP("QObject", "XBM Files %0"), "(*.xbm)"},
        {QT_TRANSLATE_NOOP("QObject", "XPM Files %0"), "(*.xpm)"},
    };
    // %0 takes the pattern, so the first entry becomes "BMP Files (*.bmp)" before translation.
    for (const auto &filter : filters)
        filtersFile << QObject::tr(filter[0]).arg(filter[1]);
    typeFile << "bmp" << "gif" << "jpeg" << "jpg" << "pbm" << "pgm" << "png" << "ppm" << "svg"
             << "xbm" << "xpm";
    type = ImagePage;
    name = tr("Load Images File");
    comment = tr("The plugin allows you to upload graphic files");
    enabled = true;
    loading = true;
}

void Plugin_Image::setupTranslator()
{
    installLoaderTranslators(this, ":/translation/plugin_image_RU.qm");
}

int Plugin_Image::loadFile(const QString &path, const QSizeF &size)
{
    Q_UNUSED(size)
    if (!loaderStartsRead(pages, info, typeFile, path))
        return 0;
    const QString fileSize = QString::number(QFileInfo(path).size());
    LoaderWaitCursor wait;
    QImageReader reader(path);
    reader.setQuality(100);
    // Orientation stored in the file is applied while decoding: a 4000 x 3000 picture marked as
    // turned by 90 degrees is kept and reported as 3000 x 4000. The limits treat both sides alike,
    // so the turn does not change their verdict.
    reader.setAutoTransform(true);
    QString why;
    // The size the header declares is checked first: a few bytes may declare gigabytes.
    const QImage image = picturelimits::readWithinLimits(reader, &why);
    if (image.isNull())
        return loaderFails(pages, info, tr("Cannot load %1: %2"), path, why);
    pages[0] = QVariant(image);
    info = imageInfo(image, fileSize);
    return 1;
}

QString Plugin_Image::imageInfo(QImage image, QString fileSize)
{
    // These texts stand for the formats the switch does not name: a one-bit Format_Mono picture is
    // listed as "Images" with "Other Colorspaces".
    QString typeText = "Images";
    QString colorspace = "Other Colorspaces";
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        typeText = "RGB32";
        colorspace = "RGB Colorspace";
        break;
    case QImage::Format_Indexed8:
        typeText = "Indexed8";
        colorspace = "Indexed Colorspace";
        break;
    case QImage::Format_Grayscale8:
        typeText = "Grayscale8";
        colorspace = "Grayscale Colorspace";
        break;
    default:
        break;
    }
    // The Resolution row is in dots per metre; the Units row names that unit.
    return "<table>" + QObject::tr("<tr><td>Type:</td> <td>%1</td></tr>").arg(typeText)
           + QObject::tr("<tr><td>Size:</td> <td>%1</td></tr>").arg(fileSize)
           + QObject::tr("<tr><td>Geometry:</td> <td>%1x%2</td></tr>").arg(image.width()).arg(image.height())
           + QObject::tr("<tr><td>Resolution:</td> <td>%1x%2</td></tr>")
                 .arg(image.dotsPerMeterX())
                 .arg(image.dotsPerMeterY())
           + QObject::tr("<tr><td>Depth:</td> <td>%1</td></tr>").arg(image.depth())
           + QObject::tr("<tr><td>Units:</td> <td>%1</td></tr>").arg("PixelsPerMeter")
           + QObject::tr("<tr><td>Colorspace:</td> <td>%1</td></tr>").arg(colorspace) + "</table>";
}
