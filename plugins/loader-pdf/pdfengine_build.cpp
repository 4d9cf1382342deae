// Building pages: fonts, text, paths and pictures written as content streams, and the finished
// page put into the document.
#include "pdfengine_mupdf_p.h"

#include <QBuffer>

namespace pdfengine {

// Font ids are indexes into d->fonts; addText checks them against that list and finishPage looks
// them up there again.
int Engine::loadFontData(const QByteArray &data) { return d->addFont(data, nullptr); }

int Engine::standardFont(const QString &name)
{
    const QByteArray n = name.toUtf8();
    int len = 0;
    // The name is checked against the base 14 fonts first, so an unknown one gives -1 and adds
    // nothing.
    if (!d->ctx || !fz_lookup_base14_font(d->ctx, n.constData(), &len))
        return -1;
    return d->addFont(QByteArray(), n.constData());
}

// Index n may equal pageCount(), which appends: with 3 pages, 0 to 3 are accepted. The document
// itself is untouched until finishPage().
bool Engine::beginPage(int n, double width, double height)
{
    if (!d->doc || width <= 0 || height <= 0 || n < 0 || n > pageCount())
        return false;
    // A page begun earlier but not finished is given up here, and building starts afresh.
    d->dropPage();
    d->page.reset(new BuiltPage);
    d->page->index = n;
    d->page->width = width;
    d->page->height = height;
    return true;
}

// Lower case rg sets the fill colour and upper case RG the stroke colour; opaque red as a fill
// gives "1 0 0 rg ". Alpha has no place in these operators and goes through alphaOps.
static QByteArray colorOps(const QColor &c, bool fill)
{
    return QStringLiteral("%1 %2 %3 %4 ").arg(pdfNumber(c.redF()), pdfNumber(c.greenF()), pdfNumber(c.blueF()),
                                              fill ? QStringLiteral("rg") : QStringLiteral("RG")).toLatin1();
}

// QTransform and PDF both multiply row vectors, so the six numbers go out in order without
// transposing. A shift by (10, 20) with op "cm" gives "1 0 0 1 10 20 cm".
static QByteArray matrixOps(const QTransform &m, const char *op)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 ").arg(pdfNumber(m.m11()), pdfNumber(m.m12()), pdfNumber(m.m21()),
                                                     pdfNumber(m.m22()), pdfNumber(m.dx()), pdfNumber(m.dy()))
               .toLatin1() + op + "\n";
}

// Alpha lives in an ExtGState; returns the operator that selects one for these alphas.
static QByteArray alphaOps(BuiltPage *page, float fill, float stroke)
{
    // A new page starts fully opaque and every object restores the graphics state with Q, so
    // opaque objects need no entry.
    if (fill >= 1 && stroke >= 1)
        return QByteArray();
    // alphas is a flat list of fill and stroke pairs, and a state's number is its pair's position.
    // With {0.5, 1} stored and (0.25, 1) asked for, the loop ends at i = 2, the pair is appended
    // and i stays 2, giving /GS1. finishPage derives the same names, so pairs must not be
    // reordered or removed.
    int i = 0;
    for (; i + 1 < page->alphas.size(); i += 2)
        if (page->alphas[i] == fill && page->alphas[i + 1] == stroke)
            break;
    if (i + 1 >= page->alphas.size()) {
        page->alphas << fill << stroke;
        i = page->alphas.size() - 2;
    }
    return "/GS" + QByteArray::number(i / 2) + " gs\n";
}

bool Engine::addText(int font, double size, const QTransform &matrix, const QColor &color, const QString &text)
{
    if (!d->page || font < 0 || font >= d->fonts.size() || text.isEmpty())
        return false;
    fz_font *f = d->fonts[font].font;
    QByteArray hex;
    // Going through UCS-4 makes a surrogate pair one code point, and so one glyph rather than two.
    for (uint u : text.toUcs4()) {
        int gid = fz_encode_character(d->ctx, f, int(u));
        // The string holds glyph numbers, not characters, each as exactly four hex digits: glyph
        // 36 becomes 0024.
        hex += QByteArray::number(gid, 16).rightJustified(4, '0');
    }
    BuiltPage *pg = d->page.get();
    // The resource name comes from the font id, so font 3 is /F3 however often the page uses it;
    // finishPage lists each font used once.
    if (!pg->fonts.contains(font))
        pg->fonts.insert(font, "F" + QByteArray::number(font));
    QByteArray &c = pg->content;
    // The q and Q pair keeps colour, alpha and matrix from reaching the next object. Text is only
    // filled, hence the fixed stroke alpha of 1.
    c += "q\n" + alphaOps(pg, color.alphaF(), 1) + colorOps(color, true) + "\nBT\n/" + pg->fonts.value(font) + " "
         + pdfNumber(size).toLatin1() + " Tf\n" + matrixOps(matrix, "Tm") + "<" + hex + "> Tj\nET\nQ\n";
    ++pg->objects;
    return true;
}

bool Engine::addPath(const QVector<Segment> &segments, const QPointF &start, const QTransform *matrix,
                     const QColor &fill, const QColor &stroke, double width, int fillMode, bool strokeOn)
{
    if (!d->page || segments.isEmpty())
        return false;
    BuiltPage *pg = d->page.get();
    QByteArray c = "q\n" + alphaOps(pg, fill.alphaF(), stroke.alphaF());
    if (matrix)
        c += matrixOps(*matrix, "cm");
    // The line width is measured in the space set by cm, so the matrix scales it along with the
    // points: width 2 under a doubling matrix draws 4 points wide.
    c += pdfNumber(width).toLatin1() + " w\n" + colorOps(fill, true) + colorOps(stroke, false) + "\n";
    auto pt = [](const QPointF &p) { return (pdfNumber(p.x()) + " " + pdfNumber(p.y()) + " ").toLatin1(); };
    // A path must start with a move; the start point stands in only when the first segment is none.
    if (segments.first().kind != Segment::MoveTo)
        c += pt(start) + "m\n";
    for (const Segment &s : segments) {
        if (s.kind == Segment::MoveTo)
            c += pt(s.points[0]) + "m\n";
        else if (s.kind == Segment::LineTo)
            c += pt(s.points[0]) + "l\n";
        else
            c += pt(s.points[0]) + pt(s.points[1]) + pt(s.points[2]) + "c\n";
    }
    c += "h\n";
    // The starred operators fill by the even-odd rule, the plain ones by winding. With neither
    // fill nor stroke, n still has to end the path, since a path in a content stream must be
    // finished by a painting operator.
    if (fillMode == 0)
        c += strokeOn ? "S\n" : "n\n";
    else if (fillMode == 1)
        c += strokeOn ? "B*\n" : "f*\n";
    else
        c += strokeOn ? "B\n" : "f\n";
    c += "Q\n";
    pg->content += c;
    ++pg->objects;
    return true;
}

bool Engine::addImage(const QImage &image, const QTransform &matrix)
{
    if (!d->page || image.isNull())
        return false;
    // The picture reaches MuPDF as PNG held in memory, which is lossless and keeps transparency.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    pdf_obj *ref = nullptr;
    // MuPDF reports errors by longjmp; fz_var keeps a local that changes inside fz_try from having
    // a stale value afterwards.
    fz_var(ref);
    fz_buffer *buf = nullptr;
    fz_image *img = nullptr;
    fz_var(buf);
    fz_var(img);
    fz_try(d->ctx)
    {
        buf = fz_new_buffer_from_copied_data(d->ctx, reinterpret_cast<const unsigned char *>(png.constData()),
                                             size_t(png.size()));
        img = fz_new_image_from_buffer(d->ctx, buf);
        ref = pdf_add_image(d->ctx, d->doc, img);
    }
    fz_always(d->ctx)
    {
        fz_drop_image(d->ctx, img);
        fz_drop_buffer(d->ctx, buf);
    }
    // Nothing has been added to the page at this point, so a failed picture leaves its content and
    // object count as they were.
    fz_catch(d->ctx)
        return false;
    BuiltPage *pg = d->page.get();
    pg->images.append(ref);
    // The name is the position in images, so the first picture is /Im0, as in finishPage. PDF
    // draws an image into the unit square, so the matrix must carry its size: 200 by 100 points at
    // (10, 20) needs 200 0 0 100 10 20.
    pg->content += "q\n" + matrixOps(matrix, "cm") + "/Im" + QByteArray::number(pg->images.size() - 1) + " Do\nQ\n";
    ++pg->objects;
    return true;
}

int Engine::builtObjects() const { return d->page ? d->page->objects : 0; }

bool Engine::finishPage()
{
    if (!d->page || !d->doc)
        return false;
    BuiltPage *pg = d->page.get();
    fz_context *ctx = d->ctx;
    pdf_obj *res = nullptr, *page = nullptr;
    fz_buffer *contents = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(res);
    fz_var(page);
    fz_var(contents);
    fz_try(ctx)
    {
        // The keys put in here must match the names already written into the content stream, or
        // the page would refer to resources it does not have.
        res = pdf_new_dict(ctx, d->doc, 4);
        pdf_obj *fonts = pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 4);
        for (auto it = pg->fonts.constBegin(); it != pg->fonts.constEnd(); ++it)
            pdf_dict_puts(ctx, fonts, it.value().constData(), d->fonts[it.key()].ref);
        pdf_obj *xobjects = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 4);
        for (int i = 0; i < pg->images.size(); ++i)
            pdf_dict_puts(ctx, xobjects, ("Im" + QByteArray::number(i)).constData(), pg->images[i]);
        pdf_obj *states = pdf_dict_put_dict(ctx, res, PDF_NAME(ExtGState), 4);
        for (int i = 0; i + 1 < pg->alphas.size(); i += 2) {
            pdf_obj *gs = pdf_new_dict(ctx, d->doc, 2);
            // Lower case ca is the fill alpha and upper case CA the stroke alpha, in the order
            // alphaOps stored them.
            pdf_dict_put_real(ctx, gs, PDF_NAME(ca), pg->alphas[i]);
            pdf_dict_put_real(ctx, gs, PDF_NAME(CA), pg->alphas[i + 1]);
            pdf_dict_puts_drop(ctx, states, ("GS" + QByteArray::number(i / 2)).constData(), gs);
        }
        contents = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(pg->content.constData()),
                                                  size_t(pg->content.size()));
        // This only creates the page object; pdf_insert_page then links it into the page tree at
        // the index given to beginPage.
        page = pdf_add_page(ctx, d->doc, fz_make_rect(0, 0, float(pg->width), float(pg->height)), 0, res, contents);
        pdf_insert_page(ctx, d->doc, pg->index, page);
    }
    fz_always(ctx)
    {
        // The document keeps its own references, so these local ones are dropped on success and
        // failure alike.
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, res);
        fz_drop_buffer(ctx, contents);
    }
    fz_catch(ctx)
        ok = false;
    // Runs after a failure too, so a retry has to start again at beginPage().
    d->dropPage();
    return ok;
}

} // namespace pdfengine
