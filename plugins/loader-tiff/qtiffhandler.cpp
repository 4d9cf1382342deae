/*
 * Holds a TIFF file in memory and turns its frames, one at a time, into Qt pictures and HTML info
 * rows. open() has to succeed first: it weighs the declared page sizes against the memory budget,
 * then stores the bytes and the frame count that later calls rely on. getPage() and imageInfo()
 * both go through frame(), which remembers the last decoded frame. Exceptions from ImageMagick are
 * stopped in guardedRead() and reach the caller as a failed open or a null picture.
 */
#include "qtiffhandler.h"

#include "picturelimits.h"
#include "tiffbudget.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QTime>

#include <cstring>
#include <vector>

namespace {

const char *const resolutionUnitNames[] = {"UndefinedResolution", "PixelsPerInch", "PixelsPerCentimeter"};

// Names by the library's own constants: ImageMagick 6 orders its colour spaces differently.
QString colorspaceName(MagickCore::ColorspaceType colorspace)
{
    using namespace MagickCore;
    switch (colorspace) {
    case CMYColorspace: return "CMY";
    case CMYKColorspace: return "CMYK";
    case GRAYColorspace: return "GRAY";
    case HCLColorspace: return "HCL";
    case HCLpColorspace: return "HCLp";
    case HSBColorspace: return "HSB";
    case HSIColorspace: return "HSI";
    case HSLColorspace: return "HSL";
    case HSVColorspace: return "HSV";
    case HWBColorspace: return "HWB";
    case LabColorspace: return "Lab";
    case LCHColorspace: return "LCH";
    case LCHabColorspace: return "LCHab";
    case LCHuvColorspace: return "LCHuv";
    case LogColorspace: return "Log";
    case LMSColorspace: return "LMS";
    case LuvColorspace: return "Luv";
    case OHTAColorspace: return "OHTA";
    case Rec601YCbCrColorspace: return "Rec601YCbCr";
    case Rec709YCbCrColorspace: return "Rec709YCbCr";
    case RGBColorspace: return "RGB";
    case scRGBColorspace: return "scRGB";
    case sRGBColorspace: return "sRGB";
    case TransparentColorspace: return "Transparent";
    case xyYColorspace: return "xyY";
    case XYZColorspace: return "XYZ";
    case YCbCrColorspace: return "YCbCr";
    case YCCColorspace: return "YCC";
    case YDbDrColorspace: return "YDbDr";
    case YIQColorspace: return "YIQ";
    case YPbPrColorspace: return "YPbPr";
    case YUVColorspace: return "YUV";
    case LinearGRAYColorspace: return "LinearGRAY";
    // Only ImageMagick 6 has these two.
    case Rec601LumaColorspace: return "Rec601Luma";
    case Rec709LumaColorspace: return "Rec709Luma";
    default: return "UndefinedColorspace";
    }
}

QString resolutionUnitName(MagickCore::ResolutionType units)
{
    // Values other than 1 and 2 fall back to the first name, so the table is not read past its
    // end.
    const int index = int(units);
    return index > 0 && index < 3 ? resolutionUnitNames[index] : resolutionUnitNames[0];
}

QString now()
{
    return QTime::currentTime().toString("hh:mm:ss.zzz ");
}

// Reads frames of a TIFF held in memory: the format is fixed, so nothing in the data or a
// name decides how it is read. number 0 reads every frame; ping reads headers only.
void readTiffFrames(std::vector<Magick::Image> *frames, const Magick::Blob &bytes, bool ping,
                    size_t first, size_t number)
{
    Magick::ReadOptions options;
    MagickCore::ImageInfo *info = options.imageInfo();
    std::strcpy(info->magick, "TIFF");
    info->affirm = MagickCore::MagickTrue;
    info->ping = ping ? MagickCore::MagickTrue : MagickCore::MagickFalse;
    // scene counts from zero: first 3 with number 1 asks for the fourth frame alone.
    info->scene = first;
    info->number_scenes = number;
    Magick::readImages(frames, bytes, options);
}

// Runs a read; a warning keeps what was read, an error fails it. Nothing is thrown on.
template <class Read>
bool guardedRead(Read read)
{
    // The order of the handlers matters: Magick++ warnings also derive from std::exception, so
    // behind the last handler they would count as failures.
    try {
        read();
    } catch (const Magick::WarningCoder &warning) {
        qDebug() << "Coder Warning: " << warning.what();
    } catch (const Magick::Warning &warning) {
        qDebug() << "Warning: " << warning.what();
    } catch (const Magick::ErrorFileOpen &error) {
        qDebug() << "Error: " << error.what();
        return false;
    } catch (const std::exception &error) {
        qDebug() << "Caught Magick++ exception: " << error.what();
        return false;
    }
    return true;
}

} // namespace

// Weighs the file by its directories alone. The pages are all kept, so their decoded sizes add up;
// the library's working memory is needed for one frame at a time, so only the largest such need is
// added.
QString QTiffHandler::budgetError(const QByteArray &data)
{
    // Each frame costs the image library its own structures besides its pixels.
    const qint64 frameOverhead = 128 * 1024;
    // While it decodes a frame the image library holds every pixel as four samples of its
    // quantum depth, whatever the frame's own depth, besides the decoded strips.
    const qint64 magickBytesPerPixel = 4 * MAGICKCORE_QUANTUM_DEPTH / 8;
    // This many frames would use up the budget by their overhead alone. The survey is asked for
    // one more, so that a longer chain shows up as too long.
    const int maxFrames = int(picturelimits::kMaxDocumentBytes / frameOverhead);
    const tiffbudget::Survey survey = tiffbudget::survey(data, maxFrames + 1);
    if (!survey.valid)
        return QObject::tr("not a valid TIFF file");
    qint64 total = 0, decoding = 0;
    int cutShort = -1;
    for (int i = 0; i < survey.frames.size(); ++i) {
        const tiffbudget::Frame &f = survey.frames.at(i);
        if (!picturelimits::sizeAllowed(f.size))
            return QObject::tr("page %1 is too large (%2 x %3 pixels)").arg(i + 1).arg(f.size.width()).arg(f.size.height());
        // A frame the whole file could not hold, even at its compression's greatest ratio, is
        // cut short or made up: the image library would still make and convert every pixel.
        const qint64 ratio = tiffbudget::greatestRatio(f.compression);
        // A bilevel frame of 1000 x 1000 has 125000 sample bytes; PackBits at 64 to 1 needs at
        // least 1953 stored bytes, so a file of 1000 bytes is cut short. Only the first such frame
        // is noted, and it is reported after the budget check, so the memory message takes
        // precedence.
        if (cutShort < 0 && ratio > 0 && tiffbudget::sampleBytes(f) / ratio > data.size())
            cutShort = i;
        const qint64 decoded = tiffbudget::decodedBytes(f);
        total += decoded + frameOverhead;
        // With a 16-bit quantum a pixel takes 8 bytes while decoding: a grey frame of 1000 x 1000
        // needs 8000000 bytes plus 1000000 for its decoded rows.
        decoding = qMax(decoding, qint64(f.size.width()) * f.size.height() * magickBytesPerPixel + decoded);
    }
    if (survey.frames.size() > maxFrames || total + decoding > picturelimits::kMaxDocumentBytes)
        return QObject::tr("its pages would take more than %1 MB of memory")
            .arg(picturelimits::kMaxDocumentBytes / (1024 * 1024));
    if (cutShort >= 0) {
        const QSize size = survey.frames.at(cutShort).size;
        return QObject::tr("page %1 is cut short: the file is too small to hold its %2 x %3 pixels")
            .arg(cutShort + 1)
            .arg(size.width())
            .arg(size.height());
    }
    return QString();
}

bool QTiffHandler::open(const QString &path)
{
    qDebug() << now() + "start loading images";
    error.clear();
    auto fail = [this](const QString &why) {
        error = why;
        qDebug() << "Error: " << why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray data = file.readAll();
    // A file that could not be read whole (or is too big to hold) must not pass for a shorter one.
    if (data.size() != file.size())
        return fail(file.errorString());
    file.close();
    // The check comes before ImageMagick sees the data, because even reading headers makes the
    // library build structures for every frame.
    const QString overBudget = budgetError(data);
    if (!overBudget.isEmpty())
        return fail(overBudget);
    std::vector<Magick::Image> headers;
    if (!guardedRead([&] {
            // The blob takes its own copy of the bytes; frame() decodes from it long after data is
            // gone.
            bytes = Magick::Blob(data.constData(), size_t(data.size()));
            readTiffFrames(&headers, bytes, true, 0, 0);
        }))
        return fail(QObject::tr("not a valid TIFF file"));
    frameCount = headers.size();
    // Forgets the cached frame, which may belong to a file opened earlier with the same handler.
    currentIndex = -1;
    if (frameCount == 0)
        return fail(QObject::tr("not a valid TIFF file"));
    qDebug() << "Size: " << frameCount;
    qDebug() << now() + "images ready!!!";
    return true;
}

int QTiffHandler::pageCount() const
{
    return int(frameCount);
}

// The pointer leads to the member current, so it holds only until another index is asked for or
// the handler goes away. A repeated request for the same index returns without decoding.
const Magick::Image *QTiffHandler::frame(unsigned long index)
{
    if (index >= frameCount)
        return nullptr;
    if (currentIndex == long(index))
        return &current;
    // The old frame is let go before the next is read, so that its blocks can serve the new one
    // and two frames are not held at once. Resetting the index first keeps a failed read from
    // leaving a cached frame that is no longer there.
    currentIndex = -1;
    current = Magick::Image();
    std::vector<Magick::Image> frames;
    // The frames before the one asked for come back as empty placeholders.
    if (!guardedRead([&] { readTiffFrames(&frames, bytes, false, index, 1); }) || frames.empty()
        || frames.back().columns() == 0)
        return nullptr;
    // Cheap despite the size: Magick::Image is reference counted, so the copy shares the pixels.
    current = frames.back();
    currentIndex = long(index);
    return &current;
}

QImage QTiffHandler::getPage(unsigned long index)
{
    const Magick::Image *image = frame(index);
    if (!image)
        return QImage();
    qDebug() << "fromBlob:" << image->columns() << image->rows();
    QImage page;
    // If the conversion throws, the assignment does not happen and page stays null, which callers
    // treat as a frame that does not decode.
    guardedRead([&] { page = toQImage(*image); });
    return page;
}

QStringList QTiffHandler::imageInfo(int index)
{
    const Magick::Image *image = index < 0 ? nullptr : frame((unsigned long)index);
    if (!image)
        return QStringList();
    // Prints the fewest digits that read back as the same double, so 72.5 stays 72.5.
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    return QStringList()
           << QObject::tr("<tr><td><b>Page number:</td> <td><b><center>%1</td></tr>").arg(image->scene() + 1)
           << QObject::tr("<tr><td>Type:</td> <td>%1</td></tr>").arg(QString::fromStdString(image->magick()))
           << QObject::tr("<tr><td>Size:</td> <td>%1</td></tr>").arg(qint64(image->fileSize()))
           << QObject::tr("<tr><td>Geometry:</td> <td>%1x%2</td></tr>").arg(image->columns()).arg(image->rows())
           << QObject::tr("<tr><td>Resolution:</td> <td>%1x%2</td></tr>")
                  .arg(number(image->xResolution()), number(image->yResolution()))
           << QObject::tr("<tr><td>Depth:</td> <td>%1</td></tr>").arg(image->depth())
           << QObject::tr("<tr><td>Units:</td> <td>%1</td></tr>").arg(resolutionUnitName(image->resolutionUnits()))
           << QObject::tr("<tr><td>Colorspace:</td> <td>%1</td></tr>").arg(colorspaceName(image->colorSpace()));
}

// The image is taken by value because it is changed below: the cached frame keeps its own colour
// space and type, which imageInfo() reports after the page has been made.
QImage toQImage(Magick::Image image)
{
    // Removing the alpha channel blends each pixel with the background colour, so white has to be
    // set first.
    if (image.matte()) {
        image.backgroundColor(Magick::Color("white"));
        image.alphaChannel(MagickCore::RemoveAlphaChannel);
    }
    const MagickCore::ColorspaceType colorspace = image.colorSpace();
    // Grey and RGB frames keep their values; others, such as CMYK, are converted to sRGB so that
    // the export below finds red, green and blue.
    const bool grey = colorspace == MagickCore::GRAYColorspace || colorspace == MagickCore::LinearGRAYColorspace;
    if (!grey && colorspace != MagickCore::sRGBColorspace && colorspace != MagickCore::RGBColorspace)
        image.colorSpace(MagickCore::sRGBColorspace);

    const int width = int(image.columns());
    const int height = int(image.rows());
    // A bilevel scan keeps one bit per pixel: a long scan stays small in memory.
    const bool bilevel = grey && image.depth() == 1;
    QImage page(width, height,
                bilevel ? QImage::Format_Mono : grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (page.isNull())
        return QImage();
    if (!bilevel) {
        // Rows are exported one by one because QImage pads each to a multiple of four bytes: 5 RGB
        // pixels take 15 bytes in a row of 16, and one export of the whole frame would drift.
        const std::string map = grey ? "I" : "RGB";
        for (int y = 0; y < height; ++y)
            image.write(0, y, size_t(width), 1, map, MagickCore::CharPixel, page.scanLine(y));
        return page;
    }
    // Index 0 is black and 1 white, so a set bit means a white pixel.
    page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The export gives a whole byte per sample, so each row passes through this buffer and is
    // packed into bits afterwards.
    std::vector<unsigned char> row(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        image.write(0, y, size_t(width), 1, "I", MagickCore::CharPixel, row.data());
        uchar *bits = page.scanLine(y);
        // A new QImage holds undefined pixels and the loop only sets bits, so black pixels and the
        // padding depend on this clearing.
        std::memset(bits, 0, size_t(page.bytesPerLine()));
        // Samples from 128 up become white, and the leftmost pixel takes the highest bit: x = 10
        // falls in byte 1 with the mask 0x80 >> 2, which is 0x20.
        for (int x = 0; x < width; ++x)
            if (row[size_t(x)] & 0x80)
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return page;
}
