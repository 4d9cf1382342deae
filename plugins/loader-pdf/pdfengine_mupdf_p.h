#pragma once
// What the engine's MuPDF files share. MuPDF reports errors by longjmp, so no C++ object with
// a destructor may live inside a fz_try block or in a callback frame that MuPDF can unwind; only
// pdfengine_*.cpp include this header, and nothing of MuPDF leaves them.
#include "pdfengine.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace pdfengine {

inline QTransform toTransform(fz_matrix m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }

// A number as a content stream writes it: fixed point, no trailing zeros.
QString pdfNumber(double v);

// Walks the page's content into objects in page space (base maps the page's own space there);
// false when MuPDF failed on the way. See Engine::pageObjects.
bool walkPage(fz_context *ctx, pdf_document *doc, pdf_page *p, const QTransform &base, bool imagesOnly,
              std::vector<PageObject> *objects, int counts[6]);

struct BuiltPage {
    int index = 0;
    double width = 0, height = 0;
    QByteArray content;
    QHash<int, QByteArray> fonts;   // font id -> resource name
    QVector<pdf_obj *> images;      // image resources in order (/Im0, /Im1 ...)
    QVector<float> alphas;          // ExtGState alphas (/GS0 ...)
    int objects = 0;
};

struct Font {
    fz_font *font = nullptr;
    pdf_obj *ref = nullptr;
};

struct Engine::Private {
    fz_context *ctx = nullptr;
    pdf_document *doc = nullptr;
    QVector<Font> fonts;
    std::unique_ptr<BuiltPage> page;

    void dropFonts()
    {
        for (Font &f : fonts) {
            pdf_drop_obj(ctx, f.ref);
            fz_drop_font(ctx, f.font);
        }
        fonts.clear();
    }
    void dropPage()
    {
        if (page)
            for (pdf_obj *o : page->images)
                pdf_drop_obj(ctx, o);
        page.reset();
    }
    // A font program, or the standard font of that name when base14 is given, added to the document.
    int addFont(const QByteArray &data, const char *base14)
    {
        if (!doc || (!base14 && data.isEmpty()))
            return -1;
        fz_font *font = nullptr;
        fz_buffer *buffer = nullptr;
        pdf_obj *ref = nullptr;
        fz_var(font);
        fz_var(buffer);
        fz_var(ref);
        fz_try(ctx)
        {
            if (base14) {
                font = fz_new_base14_font(ctx, base14);
            } else {
                buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(data.constData()),
                                                        size_t(data.size()));
                font = fz_new_font_from_buffer(ctx, nullptr, buffer, 0, 0);
            }
            ref = pdf_add_cid_font(ctx, doc, font);
        }
        fz_always(ctx)
            fz_drop_buffer(ctx, buffer);
        fz_catch(ctx)
        {
            fz_drop_font(ctx, font);
            return -1;
        }
        fonts.append(Font{font, ref});
        return fonts.size() - 1;
    }
    pdf_page *loadPage(int n)
    {
        if (!doc || n < 0)
            return nullptr;
        pdf_page *p = nullptr;
        fz_var(p);
        fz_try(ctx)
            p = pdf_load_page(ctx, doc, n);
        fz_catch(ctx)
            p = nullptr;
        return p;
    }
    // Page space of the walk: MuPDF's displayed page (y down) turned to y up.
    bool pageFrame(pdf_page *p, QTransform *base, QSizeF *size)
    {
        fz_rect box;
        fz_matrix ctm;
        bool ok = true;
        fz_try(ctx)
        {
            fz_rect media;
            pdf_page_transform(ctx, p, &media, &ctm);
            box = pdf_bound_page(ctx, p);
        }
        fz_catch(ctx)
            ok = false;
        if (!ok)
            return false;
        double h = box.y1 - box.y0;
        if (size)
            *size = QSizeF(box.x1 - box.x0, h);
        if (base)
            *base = toTransform(ctm) * QTransform(1, 0, 0, -1, -box.x0, box.y1);
        return true;
    }
};

} // namespace pdfengine
