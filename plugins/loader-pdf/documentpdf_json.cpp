// The plug-in's page-object JSON: a page's objects written as page items, and pages built
// from page items.
#include "documentpdf.h"

#include "pageitemformat.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QColor>
#include <QDebug>
#include <QFont>
#include <QImageReader>
#include <QJsonDocument>

#include <climits>
#include <cmath>
#include <numeric>

using pdfengine::PageObject;
using pdfengine::Segment;

namespace {


// A path object travels as a line item.
const int kPathType = LineItemType;

// Opaque colours are written as #rrggbb, others with the alpha in front: red at alpha 128 becomes
// #80ff0000. The QColor constructor used in color() reads both forms back.
QString colorName(const QColor &c)
{
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Keeps six significant digits, so 1234.5678 is written as 1234.57. Path points and logged page
// sizes go through here; matrices are stored as JSON numbers instead.
QString num(double v) { return QString::number(v, 'g', 6); }

using pagejson::number;
using pagejson::present;

// A value that is not a string, or a string that names no colour, gives opaque black, so the item
// is still drawn.
QColor color(const QJsonObject &o, QLatin1String key)
{
    QColor c(o.value(key).toString());
    return c.isValid() ? c : QColor(Qt::black);
}

// One matrix key is enough. When there is none, text is placed by its position, a picture by its
// edges, and a path is passed on without a matrix.
bool hasMatrix(const QJsonObject &o)
{
    for (QLatin1String k : pagekey::Matrix)
        if (present(o, k))
            return true;
    return false;
}

// Reads the six values in the order writeMatrix() stores them: m11, m12, m21, m22, dx, dy. The two
// must change together, or items would come back misplaced.
QTransform matrix(const QJsonObject &o)
{
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = number(o, pagekey::Matrix[i]);
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void writeMatrix(QJsonObject &o, const QTransform &m)
{
    const double v[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    for (int i = 0; i < 6; ++i)
        o.insert(pagekey::Matrix[i], v[i]);
}

} // namespace

QByteArray DocumentPDF::getPageObject(qint64 n) { return walk(n, false); }

QByteArray DocumentPDF::getPageImageObject(qint64 n) { return walk(n, true); }

// Serves both public getters. One engine call delivers the objects, the page size and the counts
// by type; the objects then become the "scene" list. An empty array means the page could not be
// read, while a page with nothing to list still gives JSON with an empty scene and its size.
QByteArray DocumentPDF::walk(qint64 n, bool imagesOnly)
{
    QSizeF size;
    std::vector<PageObject> objects;
    int counts[6];
    if (n < 0 || n > INT_MAX || !m_engine.pageObjects(int(n), imagesOnly, &objects, &size, counts)) {
        qDebug() << "Не удалось загрузить страницу";
        return QByteArray();
    }
    const double w = size.width(), h = size.height();
    m_loadLog += QStringLiteral("\n");
    m_loadLog += QStringLiteral("Page size %1 - %2 x %3\n").arg(n).arg(num(w), num(h));
    m_loadLog += QStringLiteral("Number of objects page %1 - %2\n").arg(n).arg(std::accumulate(counts, counts + 6, 0));

    QJsonArray scene;
    for (size_t i = 0; i < objects.size(); ++i) {
        const PageObject &o = objects[i];
        if (o.type == PageObject::Unknown && !imagesOnly)
            qDebug() << n << i << "UNKNOWN";
        else if (o.type == PageObject::Shading)
            qDebug() << n << i << "SHADING";
        appendJsonObject(scene, o, w, h);
    }
    // Path objects are part of the total logged above but have no line of their own here; types
    // with a count of zero are skipped.
    const struct {
        int type;
        const char *label;
    } lines[] = {{PageObject::Unknown, "Number of UNKNOWN objects page - %0\n"},
                 {PageObject::Text, "Number of TEXT objects page - %0\n"},
                 {PageObject::Image, "Number of IMAGE objects page - %0\n"},
                 {PageObject::Shading, "Number of SHADING objects page - %0\n"},
                 {PageObject::Form, "Number of FORM objects page - %0\n"}};
    for (const auto &line : lines)
        if (counts[line.type])
            m_loadLog += QString::fromLatin1(line.label).arg(counts[line.type]);
    m_loadLog += QStringLiteral("\n");

    QJsonObject root;
    root.insert(pagekey::Scene, scene);
    root.insert(pagekey::SceneRectW, w);
    root.insert(pagekey::SceneRectH, h);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// An empty result makes appendJsonObject() leave the text out: that happens for text without
// characters and for a font without a name. Text that has no font at all is kept, with an empty
// family and size 0.
QJsonObject DocumentPDF::getJsonObjectText(const PageObject &o)
{
    QJsonObject json;
    if (o.text.isEmpty())
        return json;
    QString family;
    if (o.hasFont) {
        if (o.fontName.isEmpty())
            return json;
        family = o.fontName;
        if (!o.fontEmbedded) {
            // "Times New Roman Bold" becomes "Times_New_Roman.Bold".
            int last = family.lastIndexOf(QLatin1Char(' '));
            if (last >= 0)
                family[last] = QLatin1Char('.');
            family.replace(QLatin1Char(' '), QLatin1Char('_'));
        }
    }
    // One entry is written per UTF-16 unit, then a closing 0. "abc" gives four entries and a
    // LengthText of (3 + 1) * 2 = 8, the bytes those units take.
    QJsonArray units;
    for (QChar c : o.text)
        units.append(QJsonObject{{pagekey::ArrayChar, int(c.unicode())}});
    units.append(QJsonObject{{pagekey::ArrayChar, 0}});

    json.insert(pagekey::Type, TextItemType);
    json.insert(pagekey::Z, 1000);
    json.insert(pagekey::PosX, o.matrix.dx());
    json.insert(pagekey::PosY, o.matrix.dy());
    json.insert(pagekey::Text, o.text);
    json.insert(pagekey::ArrayText, units);
    json.insert(pagekey::LengthText, (o.text.size() + 1) * 2);
    json.insert(pagekey::FontFamily, family);
    json.insert(pagekey::FontBold, o.hasFont && o.fontWeight >= 600);
    json.insert(pagekey::FontItalic, o.hasFont && o.italicAngle != 0);
    json.insert(pagekey::FontPointSizeF, o.hasFont ? o.fontSize : 0.0);
    json.insert(pagekey::Color, colorName(o.fillColor));
    json.insert(pagekey::Kolontitul, false);
    json.insert(pagekey::Extract, false);
    writeMatrix(json, o.matrix);
    return json;
}

// The shift dx, dy applies to the segment points only, not to the position or the matrix;
// appendJsonObject() passes zeros. The position is the left and bottom edge, not turned over as it
// is for pictures.
QJsonObject DocumentPDF::getJsonObjectPath(const PageObject &o, float dx, float dy)
{
    QJsonObject json;
    json.insert(pagekey::Type, kPathType);
    json.insert(pagekey::Z, 1000);
    json.insert(pagekey::PosX, o.left);
    json.insert(pagekey::PosY, o.bottom);
    json.insert(pagekey::FillMode, o.fillMode);
    json.insert(pagekey::StrokeOn, o.stroke ? 1 : 0);
    json.insert(pagekey::Stroke, colorName(o.strokeColor));
    json.insert(pagekey::Width, o.strokeWidth);
    json.insert(pagekey::Fill, colorName(o.fillColor));
    writeMatrix(json, o.matrix);
    if (!o.segments.isEmpty()) {
        QJsonArray coord;
        // Writes a point as "x,y", the form setJsonObjectPath() splits at commas. A curve joins
        // three such points, so its string holds six numbers.
        auto pt = [dx, dy](const QPointF &p) { return QStringLiteral("%0,%1").arg(num(p.x() + dx), num(p.y() + dy)); };
        for (const Segment &s : o.segments) {
            QJsonObject entry;
            if (s.kind == Segment::LineTo)
                entry.insert(pagekey::LineTo, pt(s.points[0]));
            else if (s.kind == Segment::MoveTo)
                entry.insert(pagekey::MoveTo, pt(s.points[0]));
            else if (s.kind == Segment::BezierTo)
                entry.insert(pagekey::BezierTo,
                             pt(s.points[0]) + QLatin1Char(',') + pt(s.points[1]) + QLatin1Char(',') + pt(s.points[2]));
            coord.append(entry);
        }
        json.insert(pagekey::Coord, coord);
    }
    return json;
}

// Returns a base64 PNG of the given size, encoded once per size and then taken from m_transparent.
// The picture only marks the place and size of an image on the page; its real pixels are not
// copied.
QString DocumentPDF::transparentPixmap(int width, int height)
{
    // Width fills the upper 32 bits and height the lower, so 2 x 3 and 3 x 2 get different keys.
    const quint64 key = (quint64(quint32(width)) << 32) | quint32(height);
    auto it = m_transparent.constFind(key);
    if (it != m_transparent.constEnd())
        return it.value();
    QString encoded;
    // A picture no 32-bit QImage could hold gets no pixmap, on this side as on the reader's.
    if (width > 0 && height > 0 && qint64(width) * height * 4 <= INT_MAX) {
        // One bit per pixel with a transparent palette: the same transparent picture to whoever
        // reads it, but made and compressed some sixty times faster than a 32-bit one, which
        // matters as this runs for every page shown.
        QImage picture(width, height, QImage::Format_Mono);
        if (!picture.isNull()) {
            picture.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)});
            picture.fill(0);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG", 0); // fully compressed: an empty picture becomes a few bytes
            encoded = QString::fromLatin1(png.toBase64());
        }
    }
    // An empty result is stored too, so a size that cannot be encoded is not tried again.
    m_transparent.insert(key, encoded);
    return encoded;
}

QJsonObject DocumentPDF::getJsonObjectImage(const PageObject &o, double pageWidth, double pageHeight)
{
    // Returned empty, this tells appendJsonObject() to skip the picture. On a page of 595 x 842 a
    // picture from (0.4, 0.2) to (592, 840) is skipped: its left and bottom truncate to 0, and the
    // other edges miss the page by 3 and 2, under the tolerance of 5.
    QJsonObject json;
    // A picture covering the whole page is the page's own scan: the background shows it.
    if (qint64(o.left) <= 0 && qint64(o.bottom) <= 0 && std::fabs(o.right - pageWidth) < 5
        && std::fabs(o.top - pageHeight) < 5)
        return json;
    json.insert(pagekey::Type, PixmapItemType);
    json.insert(pagekey::Z, 999);
    json.insert(pagekey::PosX, o.left);
    // The position is counted from the top of the page: with a page height of 842 and a top edge
    // at 800 it is 42. The four edges below stay in the page's own upward coordinates, which
    // setJsonObjectImage() relies on.
    json.insert(pagekey::PosY, pageHeight - o.top);
    json.insert(pagekey::Left, o.left);
    json.insert(pagekey::Bottom, o.bottom);
    json.insert(pagekey::Right, o.right);
    json.insert(pagekey::Top, o.top);
    json.insert(pagekey::SizeW, o.pixelWidth);
    json.insert(pagekey::SizeH, o.pixelHeight);
    json.insert(pagekey::Pixmap, transparentPixmap(o.pixelWidth, o.pixelHeight));
    json.insert(pagekey::Background, false);
    writeMatrix(json, o.matrix);
    return json;
}

// Calls appendJsonObject() for the members, which calls back here for a form inside a form, so
// nesting is flattened in drawing list order.
QJsonArray DocumentPDF::getJsonObjectForm(const PageObject &form, double pageWidth, double pageHeight)
{
    QJsonArray list;
    for (const PageObject &o : form.members)
        appendJsonObject(list, o, pageWidth, pageHeight);
    return list;
}

void DocumentPDF::appendJsonObject(QJsonArray &list, const PageObject &o, double pageWidth, double pageHeight)
{
    QJsonObject json;
    switch (o.type) {
    case PageObject::Text:
        json = getJsonObjectText(o);
        break;
    case PageObject::Path:
        json = getJsonObjectPath(o, 0, 0);
        break;
    case PageObject::Image:
        json = getJsonObjectImage(o, pageWidth, pageHeight);
        break;
    case PageObject::Form: {
        // A form's members are listed in place, at any depth, so the page builder finds them.
        QJsonArray members = getJsonObjectForm(o, pageWidth, pageHeight);
        mergeJsonArrays(list, members);
        break;
    }
    default:
        break;
    }
    // Forms have already added their members and leave json empty, as do types without a JSON form
    // and objects their writers chose to skip.
    if (!json.isEmpty())
        list.append(json);
}

void DocumentPDF::mergeJsonArrays(QJsonArray &to, QJsonArray &from)
{
    for (const QJsonValue &v : qAsConst(from))
        to.append(v);
}

// Builds one page in the engine: beginPage() must succeed before items are added, and finishPage()
// ends the page and decides the result. A page with a zero side is refused before the engine
// starts it.
bool DocumentPDF::setPageObject(qint64 n, const QByteArray &json)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const double w = number(root, pagekey::SceneRectW), h = number(root, pagekey::SceneRectH);
    if (w == 0 || h == 0)
        return false;
    if (n < 0 || n > INT_MAX || !m_engine.beginPage(int(n), w, h)) {
        qDebug() << "Не удалось создать страницу - " << n;
        return false;
    }
    // Items are added in list order. One that cannot be added is left out and the rest of the page
    // goes on; entries that are not objects, or are of another type, are passed over.
    for (const QJsonValue &v : root.value(pagekey::Scene).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        switch (pagejson::itemType(o)) {
        case TextItemType:
            setJsonObjectText(o);
            break;
        case kPathType:
            setJsonObjectPath(o);
            break;
        case PixmapItemType:
            setJsonObjectImage(o);
            break;
        default:
            break;
        }
    }
    // The count comes from the engine, so it tells how many objects were built rather than how
    // many items the list held.
    const int count = m_engine.builtObjects();
    qDebug() << "Page:" << n << ", count Object = " << count;
    m_saveLog += QStringLiteral("Number of objects on saved page %1 - %2\n").arg(n).arg(count);
    return m_engine.finishPage();
}

// Collects the item's font wishes in a QFont, which starts from the application's default font, so
// keys that are absent keep its values. The font then serves as a source of family, weight, slant
// and size for the search below.
bool DocumentPDF::setJsonObjectText(QJsonObject o)
{
    QString text = o.value(pagekey::Text).toString();
    // Text ends at the first zero character, as a closing 0 is not part of what is drawn.
    int zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    QFont font;
    // A hint Qt does not know is not one.
    const int hint = pagejson::integer(o, pagekey::FontStyleHint, -1);
    if (hint >= QFont::Helvetica && hint <= QFont::Fantasy)
        font.setStyleHint(QFont::StyleHint(hint), QFont::PreferDefault);
    if (present(o, pagekey::FontFamily))
        font.setFamily(o.value(pagekey::FontFamily).toString());
    if (present(o, pagekey::FontBold))
        font.setWeight(o.value(pagekey::FontBold).toBool() ? 75 : 50);
    if (present(o, pagekey::FontItalic))
        font.setItalic(o.value(pagekey::FontItalic).toBool());
    if (present(o, pagekey::FontUnderline))
        font.setUnderline(o.value(pagekey::FontUnderline).toBool());
    if (present(o, pagekey::FontPointSizeF) && number(o, pagekey::FontPointSizeF) > 0)
        font.setPointSizeF(number(o, pagekey::FontPointSizeF));
    const QColor c = color(o, pagekey::Color);
    const QTransform m = hasMatrix(o) ? matrix(o)
                                      : QTransform::fromTranslate(number(o, pagekey::PosX), number(o, pagekey::PosY));
    // 57 is Medium on Qt 5's weight scale, so the 75 set above counts as bold and the 50 does not.
    const bool bold = font.weight() > 57, italic = font.style() != QFont::StyleNormal;
    const QString family = font.family();

    // Three attempts are made in turn: a font file from the user's folder, a standard font by
    // name, then plain Helvetica. For the second, spaces go and the style is added, so bold italic
    // "Times New Roman" is asked for as "TimesNewRoman-BoldItalic".
    int id = getFont(family, text, bold, italic);
    if (id < 0) {
        QString name = QString(family).remove(QLatin1Char(' '));
        if (bold && italic)
            name += QStringLiteral("-BoldItalic");
        else if (bold)
            name += QStringLiteral("-Bold");
        else if (italic)
            name += QStringLiteral("-Italic");
        id = m_engine.standardFont(name);
        if (id < 0)
            id = m_engine.standardFont(QStringLiteral("Helvetica"));
    }
    if (id < 0)
        return false;
    return m_engine.addText(id, font.pointSizeF(), m, c, text);
}

// Reads back what getJsonObjectPath() writes. An item without the stroke switch is stroked, as the
// default given for it is 1.
bool DocumentPDF::setJsonObjectPath(QJsonObject o)
{
    const double width = number(o, pagekey::Width);
    const QColor stroke = color(o, pagekey::Stroke), fill = color(o, pagekey::Fill);
    const QPointF start(number(o, pagekey::PosX), number(o, pagekey::PosY));
    const int fillMode = pagejson::integer(o, pagekey::FillMode, 0);
    const bool strokeOn = number(o, pagekey::StrokeOn, 1) != 0;
    QVector<Segment> segments;
    for (const QJsonValue &entryValue : o.value(pagekey::Coord).toArray()) {
        const QJsonObject entry = entryValue.toObject();
        const struct {
            QLatin1String key;
            Segment::Kind kind;
            int parts;
        } kinds[] = {{pagekey::MoveTo, Segment::MoveTo, 2},
                     {pagekey::LineTo, Segment::LineTo, 2},
                     {pagekey::BezierTo, Segment::BezierTo, 6}};
        // The keys are tried in this order, so an entry holding several of them would add a move,
        // then a line, then a curve.
        for (const auto &k : kinds) {
            if (!present(entry, k.key))
                continue;
            const QStringList parts = entry.value(k.key).toString().split(QLatin1Char(','));
            // A string with the wrong number of values is dropped whole: a curve needs 6, which
            // make its three points. A part that is no number reads as 0.
            if (parts.size() != k.parts)
                continue;
            Segment s;
            s.kind = k.kind;
            for (int i = 0; i < k.parts / 2; ++i)
                s.points[i] = QPointF(pagejson::bounded(parts[2 * i].toFloat()),
                                      pagejson::bounded(parts[2 * i + 1].toFloat()));
            segments.append(s);
        }
    }
    // The engine receives the address of this matrix only when the item has one; a null pointer
    // tells it there is none.
    const QTransform m = matrix(o);
    return m_engine.addPath(segments, start, hasMatrix(o) ? &m : nullptr, fill, stroke, width, fillMode, strokeOn);
}

// The decoded bytes go through the same size limits as a picture file, so an item's pixmap cannot
// ask for more memory than a file could. With a buffer there is no file name, and GIF data is
// known by its signature alone.
bool DocumentPDF::setJsonObjectImage(QJsonObject o)
{
    QByteArray bytes = QByteArray::fromBase64(o.value(pagekey::Pixmap).toString().toLatin1());
    QBuffer buffer(&bytes);
    // The buffer is passed unopened: gifCanvasSize() opens it for reading, which must happen
    // before pngChunkError(), as that skips devices that are not readable.
    QImageReader reader(&buffer);
    const QImage picture = picturelimits::readWithinLimits(reader);
    if (picture.isNull())
        return false;
    QTransform m;
    if (hasMatrix(o)) {
        m = matrix(o);
    } else {
        const double left = number(o, pagekey::Left), bottom = number(o, pagekey::Bottom);
        // Stretches the unit square over the edges: left 10, right 110, bottom 20 and top 70 give
        // a scale of 100 x 50 and a shift of (10, 20).
        m = QTransform(number(o, pagekey::Right) - left, 0, 0, number(o, pagekey::Top) - bottom, left, bottom);
    }
    return m_engine.addImage(picture, m);
}
