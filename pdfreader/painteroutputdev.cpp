/*
 * Records a page as a list of operations in device space and replays that list on a QPainter,
 * scaled to a target rectangle. The kit's callbacks turn its state, paths, glyphs and images into
 * Op entries that pass through record(), where neighbouring glyphs are joined. Saves are held back
 * in m_saves until a clip needs them, because colours, pens and matrices travel inside the
 * operations. startPage() must come first, as it empties the list and takes the page size that
 * paint() divides by. m_complete turns false when the page uses an effect the operations cannot
 * express; recording goes on regardless.
 */
#include "pdfreader/painteroutputdev.h"

#include "core/fontset.h"
#include "pdfreader/pagedeadline.h"
#include "pdfreader/type3faces.h"
#include "picturelimits.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <splash/SplashFont.h>
#include <splash/SplashPath.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QPainter>

#include <cmath>

// Outlines of a font's glyphs, taken from the kit's renderer, which loads every kind of
// embedded font program (and a substitute for fonts without one).
class GlyphOutlines : public SplashOutputDev {
public:
    GlyphOutlines() : SplashOutputDev(splashModeMono8, 1, false, nullptr) {}

    // The glyph of code drawn at text position (x, y) (user space) with this state, in device
    // space; empty
    // for a glyph with no outline or a font that could not be loaded.
    QPainterPath outline(GfxState *state, CharCode code, double x, double y)
    {
        updateCTM(state, 0, 0, 0, 0, 0, 0);
        // updateFont only marks the font as out of date; doUpdateFont does the loading, so the
        // lock needs to cover just that call and the reading of its result.
        updateFont(state);
        SplashFont *font = nullptr;
        {
            // A font without a program of its own is looked up in fontconfig here.
            const fontset::MatchLock lock;
            doUpdateFont(state);
            font = getCurrentFont();
        }
        QPainterPath path;
        if (!font)
            return path;
        std::unique_ptr<SplashPath> glyph(font->getGlyphPath(int(code)));
        if (!glyph)
            return path;
        // The outline is in user space about the glyph's origin; the page's matrix takes it
        // to the device.
        auto device = [state, x, y](double px, double py) {
            double dx, dy;
            state->transform(x + px, y + py, &dx, &dy);
            return QPointF(dx, dy);
        };
        const int n = glyph->getLength();
        for (int i = 0; i < n;) {
            double px, py;
            unsigned char flag;
            glyph->getPoint(i, &px, &py, &flag);
            if (flag & splashPathFirst) {
                path.moveTo(device(px, py));
                ++i;
            } else if ((flag & splashPathCurve) && i + 2 < n) {
                // The point at i is the first control point, the next two are the second control
                // point and the end. A curve with fewer points left falls through to the line
                // branch, which keeps getPoint within the path.
                double x2, y2, x3, y3;
                unsigned char f2, f3;
                glyph->getPoint(i + 1, &x2, &y2, &f2);
                glyph->getPoint(i + 2, &x3, &y3, &f3);
                path.cubicTo(device(px, py), device(x2, y2), device(x3, y3));
                // The end of a subpath is marked on the curve's last point, so that point's flag
                // is the one to test below.
                flag = f3;
                i += 3;
            } else {
                path.lineTo(device(px, py));
                ++i;
            }
            if ((flag & splashPathLast) && (flag & splashPathClosed))
                path.closeSubpath();
        }
        return path;
    }
};

// One recorded step, whose kind decides which fields count: a fill uses path and color, a stroke
// path and pen, a picture image, matrix and the alpha of color. The code below initialises the
// kind and the next five fields by position, so a new field belongs at the end, with a default.
struct PainterOutputDev::Op {
    enum Kind { Save, Restore, Clip, Fill, Stroke, Picture, Glyphs } kind;
    QPainterPath path;
    QColor color;
    QPen pen;
    QTransform matrix;
    QImage image;
    bool glyph = false;
    bool lossy = false;
    // Glyphs: a run of one face in one colour and one matrix (its origin the first glyph's).
    QRawFont face{};
    // Parallel to positions: entry i of one belongs to entry i of the other, and record() appends
    // to both together.
    QVector<quint32> glyphs{};
    QVector<QPointF> positions{};
};

PainterOutputDev::PainterOutputDev(PDFDoc *doc, const QString &document)
    : m_doc(doc), m_glyphs(std::make_unique<GlyphOutlines>()), m_type3(std::make_unique<Type3Faces>(doc, document))
{
    // Has to precede the first outline(): startDoc makes the font engine that doUpdateFont loads
    // fonts with.
    m_glyphs->startDoc(doc);
}

PainterOutputDev::~PainterOutputDev() = default;

void PainterOutputDev::clear()
{
    m_ops.clear();
    // Asks for the list's memory back as well, since one heavy page could otherwise hold it
    // through the pages after. The picture cache is left alone.
    m_ops.shrink_to_fit();
    m_saves.clear();
}

void PainterOutputDev::startPage(int pageNum, GfxState *state, XRef *xref)
{
    clear();
    m_complete = true;
    m_textClip = QPainterPath();
    m_textClipping = false;
    // Without a state the size is empty, and paint() then draws nothing.
    m_pageSize = state ? QSizeF(state->getPageWidth(), state->getPageHeight()) : QSizeF();
    // The outline maker needs the page's objects, not a bitmap of it.
    m_glyphs->startPage(pageNum, nullptr, xref);
}

void PainterOutputDev::record(Op op)
{
    // Glyphs of one face, colour and size in a row become one run of text.
    if (op.kind == Op::Glyphs && !m_ops.empty()) {
        // Just the last entry is tried, so a stroke, clip or picture between two glyphs keeps its
        // place in the painting order.
        Op &last = m_ops.back();
        const QTransform &a = last.matrix, &b = op.matrix;
        if (last.kind == Op::Glyphs && last.face == op.face && last.color == op.color && qFuzzyCompare(a.m11(), b.m11())
            && qFuzzyCompare(a.m12(), b.m12()) && qFuzzyCompare(a.m21(), b.m21()) && qFuzzyCompare(a.m22(), b.m22())) {
            bool invertible = false;
            const QTransform back = a.inverted(&invertible);
            if (invertible) {
                last.glyphs += op.glyphs;
                // The incoming operation holds one glyph at (0, 0), so the translation of its
                // matrix is its whole position. The run keeps its first matrix, and the new origin
                // is taken back through it: with a scale of 0.01 and origins at x 100 and 106, the
                // new glyph lands at 600 in the face's units.
                last.positions.append(back.map(QPointF(b.dx(), b.dy())));
                return;
            }
        }
    }
    // Glyphs of one colour in a row become one path: one fill in the output, not one a glyph.
    if (op.kind == Op::Fill && op.glyph && !m_ops.empty()) {
        Op &last = m_ops.back();
        if (last.kind == Op::Fill && last.glyph && last.color == op.color) {
            last.path.addPath(op.path);
            return;
        }
    }
    m_ops.push_back(std::move(op));
}

void PainterOutputDev::saveState(GfxState *)
{
    // False means that no Save is in the list yet. A state that sets no clip leaves no trace
    // there, so the glyphs on both sides of it can still be joined.
    m_saves.push_back(false);
}

void PainterOutputDev::restoreState(GfxState *)
{
    // A restore without a save is ignored.
    if (m_saves.empty())
        return;
    // A Restore is written just where clipTo() wrote the Save, which keeps the two paired in the
    // list.
    const bool written = m_saves.back();
    m_saves.pop_back();
    if (written) {
        Op op{Op::Restore, {}, {}, {}, {}, {}};
        record(std::move(op));
    }
}

// The points go through the matrix of the moment, so later changes of the state do not move what
// is already recorded. The result has Qt's even-odd rule; callers that need the nonzero rule set
// it themselves.
QPainterPath PainterOutputDev::pathOf(GfxState *state, const GfxPath *path)
{
    QPainterPath out;
    for (int s = 0; s < path->getNumSubpaths(); ++s) {
        const GfxSubpath *sub = path->getSubpath(s);
        const int n = sub->getNumPoints();
        if (n == 0)
            continue;
        double x, y;
        state->transform(sub->getX(0), sub->getY(0), &x, &y);
        out.moveTo(x, y);
        for (int i = 1; i < n;) {
            if (sub->getCurve(i) && i + 2 < n) {
                double x1, y1, x2, y2, x3, y3;
                state->transform(sub->getX(i), sub->getY(i), &x1, &y1);
                state->transform(sub->getX(i + 1), sub->getY(i + 1), &x2, &y2);
                state->transform(sub->getX(i + 2), sub->getY(i + 2), &x3, &y3);
                out.cubicTo(x1, y1, x2, y2, x3, y3);
                i += 3;
            } else {
                state->transform(sub->getX(i), sub->getY(i), &x, &y);
                out.lineTo(x, y);
                ++i;
            }
        }
        if (sub->isClosed())
            out.closeSubpath();
    }
    return out;
}

namespace {

QColor colorOf(const GfxRGB &rgb, double opacity)
{
    // The kit's components are fixed-point numbers in which 65536 is 1.0. QColor accepts an alpha
    // from 0 to 1, hence the clamp.
    return QColor::fromRgbF(colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), std::clamp(opacity, 0.0, 1.0));
}

QColor fillColor(GfxState *state)
{
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    return colorOf(rgb, state->getFillOpacity());
}

// How far one unit of user space reaches in device space, on average over the two axes.
double userScale(GfxState *state)
{
    const double *m = state->getCTM();
    // The root of the determinant's size: a matrix that scales by 2 across and by -8 down gives
    // sqrt(16) = 4.
    return std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
}

} // namespace

QPen PainterOutputDev::penOf(GfxState *state) const
{
    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    QPen pen(colorOf(rgb, state->getStrokeOpacity()));
    const double width = state->getTransformedLineWidth();
    // The width is already in device space. A width of 0 becomes Qt's cosmetic pen, one pixel wide
    // at whatever scale, which suits PDF's thinnest line.
    pen.setWidthF(width);
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    // Both tables follow PDF's own numbering from 0 to 2, and the clamp keeps another number in
    // the file from reading past them.
    pen.setCapStyle(caps[std::clamp(state->getLineCap(), 0, 2)]);
    pen.setJoinStyle(joins[std::clamp(state->getLineJoin(), 0, 2)]);
    pen.setMiterLimit(state->getMiterLimit());
    double start = 0;
    const std::vector<double> &dash = state->getLineDash(&start);
    // The lengths are divided by the width below, so a line of width 0 stays solid.
    if (!dash.empty() && width > 0) {
        // Qt measures dashes in pen widths.
        const double scale = userScale(state) / width;
        // A user scale of 2 and a device width of 6 give a factor of 1/3, so a dash of 6 user
        // units, 12 in device space, becomes 2 pen widths.
        QVector<qreal> pattern;
        double total = 0;
        for (double d : dash) {
            pattern << std::max(0.0, d * scale);
            total += d;
        }
        // Qt wants dashes and gaps in pairs. PDF cycles through an odd list with the roles swapped
        // the second time, which is what doubling gives: 1 2 3 becomes 1 2 3 1 2 3.
        if (pattern.size() % 2)
            pattern += pattern;
        // A pattern made of zeros alone would never advance along the line, so the pen stays
        // solid.
        if (total > 0) {
            pen.setDashPattern(pattern);
            pen.setDashOffset(start * scale);
        }
    }
    return pen;
}

void PainterOutputDev::fillPath(const QPainterPath &path, GfxState *state)
{
    // The fill rule travels inside the path, so the caller must have set it before this call.
    Op op{Op::Fill, path, fillColor(state), {}, {}, {}};
    record(std::move(op));
}

void PainterOutputDev::strokePath(const QPainterPath &path, GfxState *state)
{
    Op op{Op::Stroke, path, {}, penOf(state), {}, {}};
    record(std::move(op));
}

void PainterOutputDev::clipTo(const QPainterPath &path)
{
    // The states this clip lives in are written out now, so that restoring them ends it.
    for (size_t i = 0; i < m_saves.size(); ++i) {
        if (m_saves[i])
            continue;
        Op save{Op::Save, {}, {}, {}, {}, {}};
        record(std::move(save));
        // Tells restoreState() to write the matching Restore, and the next clip not to write this
        // Save again. Two open states and a first clip give two Saves; a second clip at the same
        // level adds none.
        m_saves[i] = true;
    }
    // With no state open, the clip holds to the end of the page, where the outermost restore in
    // paint() ends it.
    Op op{Op::Clip, path, {}, {}, {}, {}};
    record(std::move(op));
}

void PainterOutputDev::stroke(GfxState *state)
{
    strokePath(pathOf(state, state->getPath()), state);
}

void PainterOutputDev::fill(GfxState *state)
{
    QPainterPath path = pathOf(state, state->getPath());
    // PDF's plain fill is nonzero; under even-odd, parts where the path overlaps itself in one
    // direction would become holes.
    path.setFillRule(Qt::WindingFill);
    fillPath(path, state);
}

void PainterOutputDev::eoFill(GfxState *state)
{
    fillPath(pathOf(state, state->getPath()), state); // Qt's default rule is even-odd
}

void PainterOutputDev::clip(GfxState *state)
{
    QPainterPath path = pathOf(state, state->getPath());
    path.setFillRule(Qt::WindingFill);
    clipTo(path);
}

void PainterOutputDev::eoClip(GfxState *state)
{
    clipTo(pathOf(state, state->getPath()));
}

void PainterOutputDev::clipToStrokePath(GfxState *state)
{
    const QPen pen = penOf(state);
    // The stroker takes width, caps, joins and dashes from the pen, so the clip covers what the
    // stroke would have painted.
    QPainterPathStroker stroker(pen);
    QPainterPath path = stroker.createStroke(pathOf(state, state->getPath()));
    // The outline of a stroke can cross itself, and the nonzero rule keeps those crossings inside
    // the clip.
    path.setFillRule(Qt::WindingFill);
    clipTo(path);
}

void PainterOutputDev::beginTextObject(GfxState *)
{
    m_textClip = QPainterPath();
    m_textClip.setFillRule(Qt::WindingFill);
    m_textClipping = false;
}

void PainterOutputDev::endTextObject(GfxState *)
{
    // Applied once, after the last glyph: clips intersect, so clipping to one glyph after another
    // would leave next to nothing. Gathered into one path, the glyphs act as a union.
    if (m_textClipping)
        clipTo(m_textClip);
    m_textClip = QPainterPath();
    m_textClipping = false;
}

void PainterOutputDev::drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                                double originY, CharCode code, int, const Unicode *u, int uLen)
{
    const int render = state->getRender();
    // The low two bits say fill, stroke, both or neither, and 4 adds clipping. Mode 6 has low bits
    // 2, so it fills, strokes and clips; mode 7 just clips; mode 3 is invisible and returns below.
    const bool fills = (render & 3) == 0 || (render & 3) == 2;
    const bool strokes = (render & 3) == 1 || (render & 3) == 2;
    const bool clips = render >= 4;
    if (!fills && !strokes && !clips)
        return;
    PageDeadline *page = PageDeadline::current();
    const GfxFont *font = state->getFont().get();
    if (page && !page->mayDraw(font))
        return;
    if (m_judge && m_judge(state, x, y, dx, dy, u, uLen))
        return; // drawn by its text item
    QElapsedTimer clock;
    clock.start();
    QPainterPath glyph = m_glyphs->outline(state, code, x - originX, y - originY);
    // Charged before the test for an empty outline, so a glyph that takes long and yields no shape
    // still uses up its font's budget.
    if (page)
        page->drawn(font, clock.nsecsElapsed());
    if (glyph.isEmpty())
        return;
    glyph.setFillRule(Qt::WindingFill);
    if (fills) {
        Op op{Op::Fill, glyph, fillColor(state), {}, {}, {}};
        // Lets record() join this fill to the glyph before it. When the glyph is stroked too, the
        // stroke that follows ends the row, and fills and strokes keep alternating glyph by glyph.
        op.glyph = true;
        record(std::move(op));
    }
    if (strokes)
        strokePath(glyph, state);
    if (clips) {
        // The outline is already in device space, so glyphs shown under different text matrices
        // can share one path.
        m_textClip.addPath(glyph);
        m_textClipping = true;
    }
}

bool PainterOutputDev::beginType3Char(GfxState *state, double x, double y, double dx, double dy, CharCode code,
                                      const Unicode *u, int uLen)
{
    // True: the glyph's procedure is not run.
    if ((state->getRender() & 3) == 3)
        return true;
    // Past the time the glyph is dropped whole, because its procedure could itself draw forms and
    // pictures without end.
    if (PageDeadline *page = PageDeadline::current(); page && page->passed())
        return true;
    if (m_judge && m_judge(state, x, y, dx, dy, u, uLen))
        return true;
    // A glyph of a font made into a face is placed as text, its procedure not run.
    if (const Type3Faces::Face *face = m_type3->face(state->getFont().get())) {
        const auto glyph = face->glyphOf.constFind(int(code));
        if (glyph != face->glyphOf.constEnd()) {
            const double *m = state->getCTM();
            // Glyph space, y upwards, to the device; the face draws y downwards.
            Op op{Op::Glyphs, {}, fillColor(state), {}, QTransform(1, 0, 0, -1, 0, 0) * QTransform(m[0], m[1], m[2], m[3], m[4], m[5]), {}};
            op.face = face->font;
            op.glyphs = {glyph.value()};
            // The glyph's place is already in the translation of the matrix, m[4] and m[5].
            // record() turns it into an offset when the glyph joins a run.
            op.positions = {QPointF(0, 0)};
            record(std::move(op));
            return true;
        }
    }
    // The kit now runs the glyph's procedure, and what it paints comes back through the other
    // callbacks, such as fill() and drawImageMask().
    return false;
}

void PainterOutputDev::endType3Char(GfxState *) {}

void PainterOutputDev::drawPicture(GfxState *state, const QImage &image, bool lossy)
{
    if (image.isNull())
        return;
    const double *m = state->getCTM();
    // Row 0 of a picture is the top of the unit square it fills.
    const QTransform toUnit(1.0 / image.width(), 0, 0, -1.0 / image.height(), 0, 1);
    // For a picture of 200 by 100, toUnit takes the corner (0, 0) to (0, 1) and (200, 100) to (1,
    // 0); the page's matrix then places that unit square on the page.
    const QTransform ctm(m[0], m[1], m[2], m[3], m[4], m[5]);
    Op op{Op::Picture, {}, {}, {}, toUnit * ctm, image};
    // Just the alpha is read again, in paint(), as the opacity of the picture.
    op.color = QColor::fromRgbF(0, 0, 0, std::clamp(state->getFillOpacity(), 0.0, 1.0));
    op.lossy = lossy;
    record(std::move(op));
}

void PainterOutputDev::keepPicture(const QByteArray &key, const QImage &image)
{
    // Kept for later pages within a bound: memory stays flat over a long document.
    const qint64 bytes = image.sizeInBytes();
    // The bound is 64 MiB. When the next picture would pass it, the whole cache is dropped;
    // operations already recorded hold their own image and are not affected. A picture larger than
    // the bound is still kept, alone, until the next one arrives.
    if (m_pictureBytes + bytes > (qint64(64) << 20)) {
        m_pictures.clear();
        m_pictureBytes = 0;
    }
    m_pictures.insert(key, image);
    m_pictureBytes += bytes;
}

namespace {

bool pictureAllowed(int width, int height)
{
    return picturelimits::sizeAllowed(QSize(width, height));
}

QByteArray refKey(const char *kind, Object *ref)
{
    // An inline picture has no object number. The empty key tells drawImage() not to cache it.
    if (!ref || !ref->isRef())
        return QByteArray();
    const Ref r = ref->getRef();
    return QByteArray(kind) + ':' + QByteArray::number(r.num) + ':' + QByteArray::number(r.gen);
}

} // namespace

QByteArray PainterOutputDev::maskBits(Stream *str, int width, int height)
{
    QByteArray bits;
    // One component of one bit: the stream unpacks it to a byte a pixel, 0 or 1, which is the form
    // the callers compare with.
    ImageStream image(str, width, 1, 1);
    image.reset();
    bits.reserve(width * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char *line = image.getLine();
        if (!line) {
            // When the data ends early the rest is still filled in, as callers index the result up
            // to width * height.
            bits.append(QByteArray((height - y) * width, 1));
            break;
        }
        bits.append(reinterpret_cast<const char *>(line), width);
    }
    image.close();
    return bits;
}

namespace {

// The colours of a picture as opaque pixels.
QImage colourPicture(Stream *str, int width, int height, GfxImageColorMap *colorMap, const int *maskColors)
{
    // An alpha channel is needed just when some colours are to be masked out.
    QImage image(width, height, maskColors ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const int comps = colorMap->getNumPixelComps();
    ImageStream stream(str, width, comps, colorMap->getBits());
    stream.reset();
    std::vector<unsigned int> rgb(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        unsigned char *line = stream.getLine();
        if (!line) {
            // Rows missing from the data become white, or transparent when the picture has masked
            // colours.
            std::fill(row, row + width, qRgba(255, 255, 255, maskColors ? 0 : 255));
            continue;
        }
        colorMap->getRGBLine(line, rgb.data(), width);
        for (int x = 0; x < width; ++x) {
            // maskColors holds a lowest and a highest value for each component, compared with the
            // raw samples, not the converted colours. A pixel is masked when its components are
            // all in range: with 250 to 255 for three of them, (252, 255, 250) vanishes and (252,
            // 255, 249) stays.
            bool masked = maskColors != nullptr;
            for (int c = 0; masked && c < comps; ++c)
                masked = line[x * comps + c] >= maskColors[2 * c] && line[x * comps + c] <= maskColors[2 * c + 1];
            row[x] = (rgb[size_t(x)] & 0xffffff) | (masked ? 0u : 0xff000000u);
        }
    }
    stream.close();
    return image;
}

// The alpha of the picture from a mask of its own size or another, stretched over it.
template <typename Alpha>
void applyMask(QImage &image, int maskWidth, int maskHeight, Alpha alpha)
{
    // Comes before the loop because RGB32 has no alpha to write to.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Nearest sample, rounded down: with 300 rows over a mask of 100, row 150 reads mask row
        // 50 and row 299 reads 99. The product is taken in 64 bits, since two large heights could
        // overflow an int.
        const int my = std::min(maskHeight - 1, int(qint64(y) * maskHeight / image.height()));
        for (int x = 0; x < image.width(); ++x) {
            const int mx = std::min(maskWidth - 1, int(qint64(x) * maskWidth / image.width()));
            row[x] = (row[x] & 0xffffff) | (uint(alpha(mx, my)) << 24);
        }
    }
}

} // namespace

void PainterOutputDev::drawImageMask(GfxState *state, Object *, Stream *str, int width, int height, bool invert,
                                     bool, bool)
{
    if (!pictureAllowed(width, height))
        return;
    str->reset();
    const QByteArray bits = maskBits(str, width, height);
    str->close();
    // By content: the glyphs of bitmap fonts are inline pictures, the same again and again.
    const QColor colour = fillColor(state);
    QByteArray key = QCryptographicHash::hash(bits, QCryptographicHash::Sha1);
    // The bits alone do not settle the pixels: the same bytes can have another shape, polarity or
    // colour, so these are part of the key.
    key += QByteArray::number(width) + 'x' + QByteArray::number(height) + (invert ? "i" : "n")
           + QByteArray::number(colour.rgba());
    QImage image = cachedPicture(key);
    if (image.isNull()) {
        image = QImage(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            return;
        // Opaque here, since drawPicture() records the opacity apart; with it in the pixels too,
        // it would count twice.
        const QRgb ink = qRgba(colour.red(), colour.green(), colour.blue(), 255);
        const char painted = invert ? 1 : 0;
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            const char *line = bits.constData() + qptrdiff(y) * width;
            for (int x = 0; x < width; ++x)
                row[x] = line[x] == painted ? ink : (ink & 0xffffff);
        }
        keepPicture(key, image);
    }
    drawPicture(state, image);
}

void PainterOutputDev::drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                                 GfxImageColorMap *colorMap, bool, const int *maskColors, bool)
{
    if (!pictureAllowed(width, height))
        return;
    // The key names just the object, not the masked colours, so a picture with such colours is
    // decoded anew each time.
    const QByteArray key = maskColors ? QByteArray() : refKey("image", ref);
    QImage image = key.isEmpty() ? QImage() : cachedPicture(key);
    if (image.isNull()) {
        image = colourPicture(str, width, height, colorMap, maskColors);
        if (!key.isEmpty() && !image.isNull())
            keepPicture(key, image);
    }
    // A photograph stays a JPEG: written without loss it would grow several times over.
    drawPicture(state, image, str->getKind() == strDCT || str->getKind() == strJPX);
}

void PainterOutputDev::drawMaskedImage(GfxState *state, Object *, Stream *str, int width, int height,
                                       GfxImageColorMap *colorMap, bool, Stream *maskStr, int maskWidth,
                                       int maskHeight, bool maskInvert, bool)
{
    if (!pictureAllowed(width, height) || !pictureAllowed(maskWidth, maskHeight))
        return;
    maskStr->reset();
    const QByteArray bits = maskBits(maskStr, maskWidth, maskHeight);
    maskStr->close();
    // The mask has been read whole by now; its size may differ from the picture's, and applyMask()
    // stretches it.
    QImage image = colourPicture(str, width, height, colorMap, nullptr);
    if (image.isNull())
        return;
    const char painted = maskInvert ? 1 : 0;
    applyMask(image, maskWidth, maskHeight, [&](int x, int y) {
        return bits.at(y * maskWidth + x) == painted ? 255 : 0;
    });
    drawPicture(state, image);
}

void PainterOutputDev::drawSoftMaskedImage(GfxState *state, Object *, Stream *str, int width, int height,
                                           GfxImageColorMap *colorMap, bool, Stream *maskStr, int maskWidth,
                                           int maskHeight, GfxImageColorMap *maskColorMap, bool)
{
    if (!pictureAllowed(width, height) || !pictureAllowed(maskWidth, maskHeight))
        return;
    QImage image = colourPicture(str, width, height, colorMap, nullptr);
    if (image.isNull())
        return;
    // Starts opaque, so the part of the picture whose mask rows are missing from the data stays
    // visible.
    std::vector<unsigned char> alpha(size_t(maskWidth) * size_t(maskHeight), 255);
    ImageStream mask(maskStr, maskWidth, maskColorMap->getNumPixelComps(), maskColorMap->getBits());
    mask.reset();
    for (int y = 0; y < maskHeight; ++y) {
        unsigned char *line = mask.getLine();
        if (!line)
            break;
        for (int x = 0; x < maskWidth; ++x) {
            GfxGray gray;
            maskColorMap->getGray(line + x * maskColorMap->getNumPixelComps(), &gray);
            alpha[size_t(y) * size_t(maskWidth) + size_t(x)] = colToByte(gray);
        }
    }
    mask.close();
    applyMask(image, maskWidth, maskHeight,
              [&](int x, int y) { return alpha[size_t(y) * size_t(maskWidth) + size_t(x)]; });
    drawPicture(state, image);
}

void PainterOutputDev::setSoftMask(GfxState *, const double *, bool, Function *, GfxColor *)
{
    // The operations have no soft mask, so the list no longer shows the page faithfully. The flag
    // holds until startPage() sets it again.
    m_complete = false;
}

// An ordinary group changes nothing here: what it contains is recorded as if painted straight on
// the page.
void PainterOutputDev::beginTransparencyGroup(GfxState *, const double *, GfxColorSpace *, bool, bool knockout,
                                              bool forSoftMask)
{
    if (forSoftMask || knockout)
        m_complete = false;
}

void PainterOutputDev::updateBlendMode(GfxState *state)
{
    if (state->getBlendMode() != gfxBlendNormal)
        m_complete = false;
}

void PainterOutputDev::setSoftMaskFromImageMask(GfxState *, Object *, Stream *, int, int, bool, bool, double *)
{
    m_complete = false;
}

void PainterOutputDev::paint(QPainter &painter, const QRectF &target) const
{
    if (m_pageSize.isEmpty())
        return;
    painter.save();
    // Set before the page's matrix, because target is in the coordinates the painter came with.
    painter.setClipRect(target, Qt::IntersectClip);
    // A page of 600 by 800 shown at (10, 20) in 300 by 400 has a factor of 0.5, so its corner
    // (600, 800) lands at (310, 420). The painter's own transform is applied after that.
    const QTransform base = QTransform(target.width() / m_pageSize.width(), 0, 0,
                                       target.height() / m_pageSize.height(), target.x(), target.y())
                            * painter.transform();
    painter.setTransform(base);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    int depth = 0;
    for (const Op &op : m_ops) {
        switch (op.kind) {
        case Op::Save:
            painter.save();
            ++depth;
            break;
        case Op::Restore:
            if (depth > 0) {
                painter.restore();
                --depth;
            }
            break;
        case Op::Clip:
            // The path is in page space, so base must be the current transform here; the cases
            // that change it put it back before they end.
            painter.setClipPath(op.path, Qt::IntersectClip);
            break;
        case Op::Fill:
            painter.fillPath(op.path, op.color);
            break;
        case Op::Stroke:
            painter.strokePath(op.path, op.pen);
            break;
        case Op::Picture: {
            const double opacity = painter.opacity();
            painter.setOpacity(opacity * op.color.alphaF());
            painter.setTransform(op.matrix * base);
            // Remembered and put back after the picture, so that one lossy picture does not change
            // how the following ones are written.
            const bool lossless = painter.testRenderHint(QPainter::LosslessImageRendering);
            if (op.lossy)
                painter.setRenderHint(QPainter::LosslessImageRendering, false);
            painter.drawImage(QPointF(0, 0), op.image);
            painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
            painter.setTransform(base);
            painter.setOpacity(opacity);
            break;
        }
        case Op::Glyphs: {
            QGlyphRun run;
            run.setRawFont(op.face);
            run.setGlyphIndexes(op.glyphs);
            run.setPositions(op.positions);
            painter.setTransform(op.matrix * base);
            // A glyph run takes its colour from the pen, not the brush.
            painter.setPen(op.color);
            painter.drawGlyphRun(QPointF(0, 0), run);
            painter.setPen(Qt::NoPen);
            painter.setTransform(base);
            break;
        }
        }
    }
    // Closes the Saves whose Restore was not recorded, as when drawing stopped partway, so the
    // caller's painter comes back with its own state.
    while (depth-- > 0)
        painter.restore();
    painter.restore();
}
