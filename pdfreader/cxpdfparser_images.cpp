// Pictures of a page: listed natively, or placed on the page next to the words.
#include "pdfreader/cxpdfparser.h"

#include "pdfreader/cimageoutputdev.h"
#include "pdfreader/cxpdfparser_p.h"

#include <GfxState.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Pictures beyond the picture limits are not decoded: a size a hostile file declares would
// take gigabytes, or fail to allocate at all.
bool decodable(int width, int height)
{
    return picturelimits::sizeAllowed(QSize(width, height));
}

// The picture of an image stream: JPEG bytes as stored, or decoded through its colour map.
QImage decodeImage(Stream *str, int width, int height, GfxImageColorMap *colorMap, bool inlineImg,
                   bool dumpJPEG)
{
    // Samples per pixel, which is also the step from one pixel to the next in an unpacked row
    // below: with 3 components, pixel 2 starts at byte 6.
    const int comps = colorMap->getNumPixelComps();
    // Only grey and three-component JPEGs are read from their stored bytes. One with four
    // components, as CMYK has, goes through the colour map further down, and so does an inline
    // picture.
    if (dumpJPEG && !inlineImg && str->getKind() == strDCT && (comps == 1 || comps == 3)) {
        // The stream beneath the JPEG decoder still gives the compressed file, which is what
        // QImageReader needs; reading str itself would give decoded samples.
        Stream *raw = str->getNextStream();
        QByteArray bytes;
        raw->reset();
        int c;
        while ((c = raw->getChar()) != EOF)
            bytes += char(c);
        raw->close();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "JPEG");
        // The size in the JPEG's own header is checked before read() allocates anything, because
        // it need not agree with the width and height the PDF declares.
        const QSize size = reader.size();
        if (decodable(size.width(), size.height())) {
            const QImage image = reader.read();
            if (!image.isNull())
                return image;
        }
    }
    // Reached also when the JPEG reader gave no picture, so the declared size has to pass the
    // limits here before the image is allocated.
    if (!decodable(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    ImageStream imageStream(str, width, comps, colorMap->getBits());
    // Starts the stream from its beginning again, which matters when the JPEG branch has already
    // read the bytes beneath it.
    imageStream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char *line = imageStream.getLine();
        // Each row is asked for by scanLine because QImage pads rows to four bytes: 5 pixels take
        // 15 bytes, but the next row starts at 16.
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            GfxRGB rgb;
            // A row the stream cannot give is painted black, so the picture keeps its declared
            // height.
            if (line)
                colorMap->getRGB(line + x * comps, &rgb);
            else
                rgb.r = rgb.g = rgb.b = 0;
            out[3 * x] = colToByte(rgb.r);
            out[3 * x + 1] = colToByte(rgb.g);
            out[3 * x + 2] = colToByte(rgb.b);
        }
    }
    imageStream.close();
    return image;
}

// A stencil mask: the painted samples black on white.
QImage decodeMask(Stream *str, int width, int height, bool invert)
{
    if (!decodable(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    ImageStream imageStream(str, width, 1, 1);
    imageStream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char *line = imageStream.getLine();
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Without invert a 0 sample paints and becomes black, and a 1 becomes white; with
            // invert the two change places. A row that cannot be read counts as zeros, so it is
            // black without invert and white with it.
            const bool bit = line ? line[x] != 0 : false;
            out[x] = (bit != invert) ? 255 : 0;
        }
    }
    imageStream.close();
    return image;
}

} // namespace

CImageOutputDev::CImageOutputDev(const QString &fileRoot, bool dumpJPEG, bool inlineOnly, bool)
    : m_fileRoot(fileRoot), m_dumpJPEG(dumpJPEG), m_inlineOnly(inlineOnly)
{
}

void CImageOutputDev::startPage(int pageNum, GfxState *, XRef *)
{
    // keep() files pictures under this number, so the getters must be asked with the same page
    // number the page was drawn with.
    m_page = pageNum;
}

void CImageOutputDev::keep(GfxState *state, QImage image, bool mask)
{
    // Counts pictures that could not be decoded too, so it can exceed what getImageCount() gives,
    // which counts only the pictures kept.
    ++m_imageCount;
    if (image.isNull())
        return;
    // The unit square of the image in device space; the device draws at 576 dpi, 8 × 72.
    double xs[4], ys[4];
    // All four corners are needed because a turned or mirrored picture can have any of them as its
    // leftmost or topmost one; the box is then the smallest and largest of each coordinate.
    state->transform(0, 0, &xs[0], &ys[0]);
    state->transform(1, 0, &xs[1], &ys[1]);
    state->transform(0, 1, &xs[2], &ys[2]);
    state->transform(1, 1, &xs[3], &ys[3]);
    const double minX = *std::min_element(xs, xs + 4);
    const double maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4);
    const double maxY = *std::max_element(ys, ys + 4);
    // Brings device units back to points, whatever resolution the page is drawn at: at 576 dpi the
    // scale is 8, so a left edge at 1600 is stored as 200.
    const double scale = state->getHDPI() / 72.0;
    Picture p;
    p.x = minX / scale;
    p.y = minY / scale;
    p.mask = mask;
    const int w = int(std::lround((maxX - minX) / scale));
    const int h = int(std::lround((maxY - minY) / scale));
    // The picture is fitted into its box of points without distortion, so it may fill only part of
    // it: 400 × 200 pixels in a box of 100 × 100 become 100 × 50. A side that rounds to 0 points
    // leaves the picture at its stored size, as scaling to nothing would lose it.
    p.image = (!m_nativeSize && w > 0 && h > 0)
        ? image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    // The order of drawing becomes the index by which the getters find a picture.
    m_pictures[m_page].append(p);
}

void CImageOutputDev::drawImageMask(GfxState *state, Object *, Stream *str, int width, int height,
                                    bool invert, bool, bool inlineImg)
{
    if (m_inlineOnly && !inlineImg)
        return;
    keep(state, decodeMask(str, width, height, invert), true);
}

void CImageOutputDev::drawImage(GfxState *state, Object *, Stream *str, int width, int height,
                                GfxImageColorMap *colorMap, bool, const int *, bool inlineImg)
{
    if (m_inlineOnly && !inlineImg)
        return;
    keep(state, decodeImage(str, width, height, colorMap, inlineImg, m_dumpJPEG), false);
}

// One masked picture gives two entries, the picture and then its stencil; the stencil is flagged
// as a mask, so a caller can tell them apart. Both are passed on as not inline, so an inline-only
// device keeps neither.
void CImageOutputDev::drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                                      GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr,
                                      int maskWidth, int maskHeight, bool maskInvert, bool maskInterpolate)
{
    drawImage(state, ref, str, width, height, colorMap, interpolate, nullptr, false);
    drawImageMask(state, ref, maskStr, maskWidth, maskHeight, maskInvert, maskInterpolate, false);
}

// The soft mask goes through drawImage() like a picture, with its own size and colour map. Its
// entry is therefore not flagged as a mask, and getPageImages() lists it after the picture it
// belongs to.
void CImageOutputDev::drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                                          GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr,
                                          int maskWidth, int maskHeight, GfxImageColorMap *maskColorMap,
                                          bool maskInterpolate)
{
    drawImage(state, ref, str, width, height, colorMap, interpolate, nullptr, false);
    drawImage(state, ref, maskStr, maskWidth, maskHeight, maskColorMap, maskInterpolate, nullptr, false);
}

// Null for a page without pictures or an index out of range, which the getters turn into a null
// image, 0 or false. The pointer leads into m_pictures, so it must not be held while more pictures
// are being drawn.
const CImageOutputDev::Picture *CImageOutputDev::picture(int page, int index) const
{
    auto it = m_pictures.constFind(page);
    if (it == m_pictures.constEnd() || index < 0 || index >= it.value().size())
        return nullptr;
    return &it.value().at(index);
}

int CImageOutputDev::getImageCount(int page) const
{
    return m_pictures.value(page).size();
}

QImage CImageOutputDev::getImage(int page, int index) const
{
    const Picture *p = picture(page, index);
    return p ? p->image : QImage();
}

double CImageOutputDev::getX(int page, int index) const
{
    const Picture *p = picture(page, index);
    return p ? p->x : 0;
}

double CImageOutputDev::getY(int page, int index) const
{
    const Picture *p = picture(page, index);
    return p ? p->y : 0;
}

bool CImageOutputDev::isMask(int page, int index) const
{
    const Picture *p = picture(page, index);
    return p && p->mask;
}

QList<QImage> CXpdfParser::getPageImages(int page)
{
    QList<QImage> images;
    if (!pageInRange(page))
        return images;
    renewIfDue();
    // The pictures as stored, without their stencil masks.
    CImageOutputDev device(QString(), true, false, false);
    // Has to be set before the page is drawn, since keep() scales each picture as it arrives.
    device.setNativeSize(true);
    // With native sizes the resolution affects only the stored positions, which this list does not
    // return.
    displayWithinLimit(&device, page, 300);
    for (int i = 0; i < device.getImageCount(page); ++i) {
        if (!device.isMask(page, i))
            images.append(device.getImage(page, i));
    }
    return images;
}

QByteArray CXpdfParser::getImageObject(int page)
{
    if (!pageInRange(page))
        return QByteArray();
    renewIfDue();
    CImageOutputDev device(QString(), true, false, true);
    displayWithinLimit(&device, page, 576);
    // A page without pictures gives an empty array, not a page of words alone; the caller has to
    // tell this from a page in JSON.
    const int count = device.getImageCount(page);
    if (count == 0)
        return QByteArray();
    // The pictures are added to the items the page's words already make. If that JSON has no scene
    // array, toArray() gives an empty one and the result holds the pictures only.
    QJsonArray items = QJsonDocument::fromJson(getTextObject(page, m_textDevice.get()))
                           .object()
                           .value(pagekey::Scene)
                           .toArray();
    // Stencil masks are placed as well, unlike in getPageImages().
    for (int i = 0; i < count; ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        device.getImage(page, i).save(&buffer, "PNG");
        QJsonObject item;
        item.insert(pagekey::Background, false);
        item.insert(pagekey::Pixmap, QString::fromLatin1(png.toBase64()));
        item.insert(pagekey::Type, PixmapItemType);
        item.insert(pagekey::Z, 100);
        // Positions are in points, and keep() has scaled the pixmap to about one pixel per point,
        // so place and size agree in the scene.
        item.insert(pagekey::PosX, device.getX(page, i));
        item.insert(pagekey::PosY, device.getY(page, i));
        items.append(item);
    }
    return pageJsonOf(items);
}
