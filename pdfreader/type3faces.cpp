/*
 * Turns a Type 3 font's glyph procedures into an outline font registered with Qt. On a font's
 * first request, make() runs its procedures through a poppler Gfx into one GlyphCapture, which
 * gathers masks and filled paths as contours in glyph space, or refuses. The contours are scaled
 * by one factor, rounded to font units, written as TrueType tables and published, and the
 * registered family is loaded as a QRawFont. That factor also scales the advances, and its inverse
 * gives the font's pixel size.
 */
#include "pdfreader/type3faces.h"

#include "core/fontset.h"
#include "pdfreader/bitmapoutline.h"
#include "pdfreader/cxpdfparser_p.h"
#include "pdfreader/fontconversions.h"
#include "pdfreader/painteroutputdev.h"
#include "pdfreader/truetypewriter.h"
#include "picturelimits.h"
#include "scene/exportedfonts.h"

#include <Gfx.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace {

// What making one font's face may take: its glyph procedures are run once each.
constexpr int kFaceMs = 2000;
// A mask beyond this many pixels is no glyph of a bitmap font.
constexpr qint64 kMaxMaskPixels = 4 * 1024 * 1024;
// Units of the face: glyph space is scaled so that the largest glyph reaches this far.
constexpr double kReach = 12000;
constexpr unsigned kEm = 2048;

// Shoelace sum, with y upwards: positive for a counterclockwise contour, negative for a clockwise
// one. The square (0,0), (1,0), (1,1), (0,1) gives (0 + 1 + 1 + 0) / 2 = 1. The modulo joins the
// last point to the first.
double signedArea(const QPolygonF &polygon)
{
    double area = 0;
    for (int i = 0, n = polygon.size(); i < n; ++i) {
        const QPointF &a = polygon.at(i), &b = polygon.at((i + 1) % n);
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

// One shape's contours turned so that the nonzero rule fills what its own rule filled: an
// outline clockwise, a hole in it the other way. The contours do not cross one another.
void orient(QVector<QPolygonF> &contours)
{
    for (int i = 0; i < contours.size(); ++i) {
        if (contours.at(i).isEmpty())
            continue;
        // Counts the other contours around this one. Its first point is enough because contours do
        // not cross, and the odd-even test does not care which of them were already turned.
        int depth = 0;
        for (int j = 0; j < contours.size(); ++j)
            if (j != i && contours.at(j).containsPoint(contours.at(i).first(), Qt::OddEvenFill))
                ++depth;
        // For a ring with a dot in its hole the depths are 0, 1 and 2: the ring's outer edge and
        // the dot turn clockwise, the hole's edge counterclockwise.
        const bool hole = depth % 2 == 1;
        const bool clockwise = signedArea(contours.at(i)) < 0; // y upwards
        if (clockwise == hole)
            std::reverse(contours[i].begin(), contours[i].end());
    }
}

// Takes what a glyph procedure draws: masks and filled paths, in glyph space (y upwards).
// Anything else (a colour of its own, strokes, pictures, clips, text) makes the glyph one a
// font cannot hold.
class GlyphCapture : public OutputDev {
public:
    bool upsideDown() override { return false; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return true; }
    bool needNonText() override { return true; }

    // base is the matrix the procedure starts with, so it must be read before the procedure runs.
    // m_refused is not reset: one refused glyph refuses the whole font.
    void startGlyph(const double *base)
    {
        m_toGlyph = QTransform(base[0], base[1], base[2], base[3], base[4], base[5]).inverted();
        m_contours.clear();
    }
    const QVector<QPolygonF> &contours() const { return m_contours; }
    bool refused() const { return m_refused; }

    // d0 announces a glyph that sets its own colours. d1, which leaves the colour to the text, is
    // not overridden and so passes.
    void type3D0(GfxState *, double, double) override { m_refused = true; }
    void stroke(GfxState *) override { m_refused = true; }
    void clip(GfxState *) override { m_refused = true; }
    void eoClip(GfxState *) override { m_refused = true; }
    void clipToStrokePath(GfxState *) override { m_refused = true; }
    void drawChar(GfxState *, double, double, double, double, double, double, CharCode, int, const Unicode *,
                  int) override
    {
        m_refused = true;
    }
    bool beginType3Char(GfxState *, double, double, double, double, CharCode, const Unicode *, int) override
    {
        m_refused = true;
        return true;
    }
    void drawImage(GfxState *, Object *, Stream *, int, int, GfxImageColorMap *, bool, const int *, bool) override
    {
        m_refused = true;
    }
    void drawMaskedImage(GfxState *, Object *, Stream *, int, int, GfxImageColorMap *, bool, Stream *, int, int,
                         bool, bool) override
    {
        m_refused = true;
    }
    void drawSoftMaskedImage(GfxState *, Object *, Stream *, int, int, GfxImageColorMap *, bool, Stream *, int,
                             int, GfxImageColorMap *, bool) override
    {
        m_refused = true;
    }

    void fill(GfxState *state) override { addPath(state, Qt::WindingFill); }
    void eoFill(GfxState *state) override { addPath(state, Qt::OddEvenFill); }

    void drawImageMask(GfxState *state, Object *, Stream *str, int width, int height, bool invert, bool,
                       bool) override
    {
        if (width <= 0 || height <= 0 || qint64(width) * height > kMaxMaskPixels) {
            m_refused = true;
            return;
        }
        str->reset();
        QByteArray bits = PainterOutputDev::maskBits(str, width, height);
        str->close();
        // Without invert a 0 bit paints, with it a 1 bit does; the loop makes 1 mean painted in
        // both cases.
        const char painted = invert ? 1 : 0;
        for (char &bit : bits)
            bit = bit == painted ? 1 : 0;
        const double *m = state->getCTM();
        // Pixel corners (x right, rows down) to the unit square the mask fills, then to glyph space.
        const QTransform toDevice =
            QTransform(1.0 / width, 0, 0, -1.0 / height, 0, 1) * QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
        // QTransform products apply from left to right. In a mask 8 wide and 4 high, pixel corner
        // (8, 0) first goes to (1, 1) of the unit square and (0, 4) to (0, 0).
        const QTransform toGlyph = toDevice * m_toGlyph;
        QVector<QPolygonF> shape;
        for (const QPolygon &polygon : bitmapOutline(bits, width, height))
            shape.append(toGlyph.map(QPolygonF(polygon)));
        // Turned only after the mapping, since a matrix that mirrors the shape swaps clockwise and
        // counterclockwise.
        orient(shape);
        m_contours += shape;
    }

private:
    void addPath(GfxState *state, Qt::FillRule rule)
    {
        QPainterPath path;
        path.setFillRule(rule);
        const GfxPath *gfxPath = state->getPath();
        auto at = [this, state](const GfxSubpath *sub, int i) {
            double x, y;
            state->transform(sub->getX(i), sub->getY(i), &x, &y);
            return m_toGlyph.map(QPointF(x, y));
        };
        for (int s = 0; s < gfxPath->getNumSubpaths(); ++s) {
            const GfxSubpath *sub = gfxPath->getSubpath(s);
            const int n = sub->getNumPoints();
            if (n < 2)
                continue;
            path.moveTo(at(sub, 0));
            for (int i = 1; i < n;) {
                // A curve takes three points, two controls and its end; with fewer left, the
                // points are joined by straight lines.
                if (sub->getCurve(i) && i + 2 < n) {
                    path.cubicTo(at(sub, i), at(sub, i + 1), at(sub, i + 2));
                    i += 3;
                } else {
                    path.lineTo(at(sub, i++));
                }
            }
            path.closeSubpath();
        }
        if (path.isEmpty())
            return;
        // Crossing and overlapping parts become one outline with its holes; curves become
        // short lines, fine enough at the face's scale, which the caller applies later: so
        // here they are flattened at a scale of their own.
        const QRectF bounds = path.boundingRect();
        // A path 0.5 wide gets the scale 12000 / 0.5 = 24000 and is shrunk back afterwards.
        // Flattened at its own size, so small a curve would become a few coarse lines.
        const double reach = std::max(bounds.width(), bounds.height());
        const double scale = reach > 0 ? kReach / reach : 1.0;
        QVector<QPolygonF> shape;
        for (const QPolygonF &polygon : path.simplified().toSubpathPolygons(QTransform::fromScale(scale, scale)))
            shape.append(QTransform::fromScale(1 / scale, 1 / scale).map(polygon));
        orient(shape);
        m_contours += shape;
    }

    QTransform m_toGlyph;
    QVector<QPolygonF> m_contours;
    bool m_refused = false;
};

// Abort check for Gfx, which can stop a procedure partway. make() therefore tests the deadline
// again after display(), so that no half-drawn glyph is kept.
bool deadlinePassed(void *deadline)
{
    return static_cast<QDeadlineTimer *>(deadline)->hasExpired();
}

} // namespace

Type3Faces::Type3Faces(PDFDoc *doc, const QString &document) : m_doc(doc), m_document(document) {}

Type3Faces::~Type3Faces() = default;

const Type3Faces::Face *Type3Faces::face(GfxFont *font)
{
    // These refusals are not stored, so a later call can still make the face. A null from make()
    // is stored, and that font is not tried again.
    if (!font || font->getType() != fontType3 || !fontset::mayRegister())
        return nullptr;
    const Ref id = *font->getID();
    const QString key = QStringLiteral("%1 %2").arg(id.num).arg(id.gen);
    auto known = m_faces.constFind(key);
    if (known == m_faces.constEnd())
        known = m_faces.insert(key, make(font));
    // m_faces owns the Face through a shared_ptr, so the pointer stays good for the life of this
    // object, even when the hash grows.
    return known.value().get();
}

std::shared_ptr<Type3Faces::Face> Type3Faces::make(GfxFont *gfxFont)
{
    auto *font = static_cast<Gfx8BitFont *>(gfxFont);
    if (!font->getCharProcs())
        return nullptr;
    QDeadlineTimer deadline(kFaceMs);
    GlyphCapture capture;
    QHash<int, QVector<QPolygonF>> drawn;
    double reach = 0;
    PDFRectangle box(0, 0, 1, 1);
    for (int code = 0; code < 256; ++code) {
        Object proc = font->getCharProc(code);
        if (!proc.isStream())
            continue;
        Gfx gfx(m_doc, &capture, font->getResources(), &box, nullptr, deadlinePassed, &deadline);
        capture.startGlyph(gfx.getState()->getCTM());
        gfx.display(&proc);
        if (capture.refused() || deadline.hasExpired())
            return nullptr;
        for (const QPolygonF &contour : capture.contours())
            for (const QPointF &p : contour)
                reach = std::max({reach, std::fabs(p.x()), std::fabs(p.y())});
        // A procedure that draws nothing, such as a space, is kept without contours: it still
        // needs its advance and glyph number.
        drawn.insert(code, capture.contours());
    }
    if (drawn.isEmpty() || reach <= 0 || !std::isfinite(reach))
        return nullptr;

    // Glyph g + 1 draws code g; glyph 0 stays .notdef.
    const double scale = kReach / reach;
    const double *matrix = font->getFontMatrix();
    // Codes 0 to 255 become glyphs 1 to 256; codes without a drawing stay empty to keep the
    // numbering.
    QVector<OutlineGlyph> glyphs(257);
    auto face = std::make_shared<Face>();
    QMap<uint, uint> unicodeToGlyph;
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        const int code = it.key();
        OutlineGlyph &glyph = glyphs[code + 1];
        for (const QPolygonF &contour : it.value()) {
            QPolygon points;
            for (const QPointF &p : contour) {
                // Neighbouring points can round to the same unit. Such repeats are dropped, as is
                // a closing copy of the first point, and fewer than three points enclose no area.
                const QPoint rounded(int(std::lround(p.x() * scale)), int(std::lround(p.y() * scale)));
                if (points.isEmpty() || points.last() != rounded)
                    points.append(rounded);
            }
            if (points.size() > 1 && points.first() == points.last())
                points.removeLast();
            if (points.size() >= 3)
                glyph.contours.append(points);
        }
        // Dividing by matrix[0] takes the width back to glyph space: width 0.5, matrix[0] 0.01 and
        // scale 240 give 0.5 / 0.01 * 240 = 12000. The clamp keeps the advance within 16 unsigned
        // bits.
        if (matrix[0] != 0)
            glyph.advance = int(std::clamp(std::lround(font->getWidth(code) / matrix[0] * scale), 0L, 0xFFFFL));
        face->glyphOf.insert(code, quint32(code + 1));
        // The text of the written glyphs reads back as the document's.
        const char bytes[1] = {char(code)};
        CharCode read = 0;
        const Unicode *u = nullptr;
        int uLen = 0;
        double dx, dy, ox, oy;
        font->getNextChar(bytes, 1, &read, &u, &uLen, &dx, &dy, &ox, &oy);
        // Only a code that reads as one character from 0x20 up is mapped, and a character already
        // mapped keeps its glyph. Other codes still draw through glyphOf.
        if (uLen == 1 && u && u[0] >= 0x20 && !unicodeToGlyph.contains(u[0]))
            unicodeToGlyph.insert(u[0], uint(code + 1));
    }

    const TrueTypeTables tables = outlineTables(glyphs, kEm, unicodeToGlyph);
    if (tables.isEmpty() || !QDir().mkpath(exportedfonts::directory()))
        return nullptr;
    // The key comes from the tables alone, so equal tables give an equal key whatever the document
    // or the font's name.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("type 3 face\n");
    for (const auto &table : tables.tables)
        hash.addData(table.first + table.second);
    fontconversions::Request request;
    request.key = hash.result();
    request.document = m_document;
    request.directory = exportedfonts::directory();
    request.name = QStringLiteral("Type3-") + (font->getName() ? QString::fromUtf8(font->getName()->c_str())
                                                                : QString::number(gfxFont->getID()->num));
    // Holds tables by reference, so it may run only while make() does. The tables are already
    // built, which leaves just their size to check against the room given.
    request.convert = [&tables](qint64 maxBytes, const QDeadlineTimer &) {
        qint64 bytes = 0;
        for (const auto &table : tables.tables)
            bytes += table.second.size();
        if (bytes > maxBytes) {
            TrueTypeTables none;
            none.refused = TrueTypeTables::Refusal::OverBudget;
            return none;
        }
        return tables;
    };
    const fontconversions::Published published = fontconversions::publish(request);
    if (published.result != fontconversions::Published::Done)
        return nullptr;
    const QStringList families = registeredFamilies(published.path);
    if (families.isEmpty())
        return nullptr;
    QFont qfont(families.first());
    // A provisional size. With a reach of 50 the scale is 240 and the final size 2048 / 240 = 8.53
    // pixels, at which 12000 units measure 12000 / 240 = 50 again.
    qfont.setPixelSize(100);
    face->font = QRawFont::fromFont(qfont);
    // Qt substitutes another font for a family it cannot match, and its glyph numbers would draw
    // the wrong shapes.
    if (!face->font.isValid() || face->font.familyName() != families.first())
        return nullptr;
    // One unit of the face's outline is 1 / scale of glyph space: at this size a glyph drawn
    // with glyph space's matrix lands where the procedure would have drawn it.
    face->font.setPixelSize(kEm / scale);
    return face;
}
