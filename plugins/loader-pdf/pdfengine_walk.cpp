// The content walk: a MuPDF content processor that turns a page's operators into page objects
// (text, paths, pictures, shadings, form members) with their matrices, colours and bounds.
#include "pdfengine_mupdf_p.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pdfengine {

namespace {

QColor colorFrom(int n, const float *v, float alpha)
{
    auto clamp = [](float x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : double(x); };
    QColor c;
    if (n == 1)
        c.setRgbF(clamp(v[0]), clamp(v[0]), clamp(v[0]));
    else if (n == 3)
        c.setRgbF(clamp(v[0]), clamp(v[1]), clamp(v[2]));
    else if (n == 4)
        c.setCmykF(clamp(v[0]), clamp(v[1]), clamp(v[2]), clamp(v[3]));
    else
        c = Qt::black;
    // The alpha is set after the conversion, so it applies alike to whichever branch chose the
    // colour.
    c = c.toRgb();
    c.setAlphaF(clamp(alpha));
    return c;
}

// ---- the content walk -------------------------------------------------------------------

struct GState {
    // Maps user space to page space. The first state starts from walkPage's base, and op_cm and
    // forms put their matrices in front of it.
    QTransform ctm;
    QColor fill = Qt::black;
    QColor stroke = Qt::black;
    // Kept beside the colours because setColor builds a fresh colour and must give it the alpha
    // that op_gs_ca or op_gs_CA set earlier.
    float fillAlpha = 1, strokeAlpha = 1;
    double lineWidth = 1;
    pdf_font_desc *font = nullptr; // kept while referenced from a state, as are the colour spaces
    fz_colorspace *fillSpace = nullptr, *strokeSpace = nullptr; // null: device colours
    double fontSize = 0;
    // scale is a fraction: 1 stands for 100 in the Tz operator.
    double charSpace = 0, wordSpace = 0, scale = 1, leading = 0, rise = 0;
};

// What the operator callbacks share during one walkPage call. The C++ containers live here and not
// in Walker, whose memory comes from pdf_new_processor without a constructor being run.
struct WalkState {
    fz_context *ctx = nullptr;
    pdf_document *doc = nullptr;
    bool imagesOnly = false;
    std::vector<GState> stack;
    std::vector<std::vector<PageObject> *> lists; // innermost list last
    QVector<Segment> path;
    QPointF current, subpathStart;
    QTransform tm, tlm;
    int depth = 0;
    int *counts = nullptr; // the page's own objects by type, PageObject::Type order
    // Forms being walked, innermost last: a form that draws itself is not entered again.
    std::vector<int> activeForms;
    // Objects kept so far. Forms drawn from forms multiply: a small file can name billions of
    // objects, so the walk keeps at most maxObjects and enters no form after that.
    size_t objects = 0;
    static constexpr size_t maxObjects = 200000;
    bool full() const { return objects >= maxObjects; }

    // The stack is not empty during a walk: walkPage pushes the first state and op_Q leaves the
    // last one. The reference goes stale when op_q grows the stack, so fetch it again after that.
    GState &gs() { return stack.back(); }
    std::vector<PageObject> &out() { return *lists.back(); }
    // Counts an object of the page itself (not a form member).
    void count(PageObject::Type type)
    {
        // With a single list the walk is on the page itself; op_Do_form pushes another for a
        // form's members.
        if (lists.size() == 1)
            ++counts[type];
    }
    void add(PageObject &&o)
    {
        // Counting comes before the limit, so the counts go on past maxObjects while the lists
        // stop growing.
        count(o.type);
        if (full())
            return;
        ++objects;
        out().push_back(std::move(o));
    }
};

// super must stay the first member, since st() casts the processor pointer that MuPDF hands to a
// callback straight back to Walker.
struct Walker {
    pdf_processor super;
    WalkState *s;
};

WalkState *st(pdf_processor *p) { return reinterpret_cast<Walker *>(p)->s; }

void setBounds(PageObject &o, const QRectF &r)
{
    o.left = r.left();
    o.right = r.right();
    o.bottom = r.top(); // y grows upwards here, so QRectF's top is the lower edge
    o.top = r.bottom();
}

// Gives back the references a state holds. The pointers are cleared so that a second call on the
// same state releases nothing twice.
void dropState(fz_context *ctx, GState &g)
{
    pdf_drop_font(ctx, g.font);
    fz_drop_colorspace(ctx, g.fillSpace);
    fz_drop_colorspace(ctx, g.strokeSpace);
    g.font = nullptr;
    g.fillSpace = g.strokeSpace = nullptr;
}

void op_q(fz_context *ctx, pdf_processor *p)
{
    WalkState *s = st(p);
    // Copying the struct copies bare pointers, so the new state takes its own reference to the
    // font and both spaces; op_Q, or the end of walkPage, gives them back.
    GState copy = s->gs();
    pdf_keep_font(ctx, copy.font);
    fz_keep_colorspace(ctx, copy.fillSpace);
    fz_keep_colorspace(ctx, copy.strokeSpace);
    s->stack.push_back(copy);
}

void op_Q(fz_context *ctx, pdf_processor *p)
{
    WalkState *s = st(p);
    // The bottom state stays even when the content has more Q than q, because gs() needs a state
    // to return.
    if (s->stack.size() <= 1)
        return;
    dropState(ctx, s->gs());
    s->stack.pop_back();
}

void op_cm(fz_context *, pdf_processor *p, float a, float b, float c, float d, float e, float f)
{
    WalkState *s = st(p);
    // Qt multiplies row vectors, so the new matrix stands on the left and acts first. With a ctm
    // that scales by 2, a cm that moves by 10 sends x = 0 to 10 and then to 20.
    s->gs().ctm = QTransform(a, b, c, d, e, f) * s->gs().ctm;
}

void op_w(fz_context *, pdf_processor *p, float w) { st(p)->gs().lineWidth = w; }

void op_gs_ca(fz_context *, pdf_processor *p, float a)
{
    GState &g = st(p)->gs();
    g.fillAlpha = a;
    // The current colour changes too, since content may set the alpha after the colour.
    g.fill.setAlphaF(qBound(0.0f, a, 1.0f));
}

void op_gs_CA(fz_context *, pdf_processor *p, float a)
{
    GState &g = st(p)->gs();
    g.strokeAlpha = a;
    g.stroke.setAlphaF(qBound(0.0f, a, 1.0f));
}

// Device colours (and ICC spaces of their kinds) are read as they are; spot, indexed and other
// spaces go through MuPDF's conversion to RGB.
void setColor(fz_context *ctx, GState &g, bool fill, int n, const float *v)
{
    fz_colorspace *space = fill ? g.fillSpace : g.strokeSpace;
    const float alpha = fill ? g.fillAlpha : g.strokeAlpha;
    QColor c;
    if (space) {
        const enum fz_colorspace_type type = fz_colorspace_type(ctx, space);
        if (type != FZ_COLORSPACE_GRAY && type != FZ_COLORSPACE_RGB && type != FZ_COLORSPACE_CMYK) {
            float rgb[3] = {0, 0, 0};
            // v must hold exactly as many numbers as the space has components. A mismatch or a
            // failed conversion gives black and does not stop the walk.
            bool ok = n <= FZ_MAX_COLORS && n == fz_colorspace_n(ctx, space);
            if (ok) {
                fz_try(ctx)
                    fz_convert_color(ctx, space, v, fz_device_rgb(ctx), rgb, nullptr, fz_default_color_params);
                fz_catch(ctx)
                    ok = false;
            }
            c = ok ? colorFrom(3, rgb, alpha) : QColor(Qt::black);
        }
    }
    // Still invalid when nothing was converted: for device colours and for spaces of the grey, RGB
    // and CMYK kinds.
    if (!c.isValid()) {
        // A count that fits none of the three kinds leaves the previous colour in place.
        if (n != 1 && n != 3 && n != 4)
            return;
        c = colorFrom(n, v, alpha);
    }
    (fill ? g.fill : g.stroke) = c;
}

// Replaces the state's reference to a colour space; null puts the state back to device colours.
void setSpace(fz_context *ctx, GState &g, bool fill, fz_colorspace *space)
{
    fz_colorspace *&slot = fill ? g.fillSpace : g.strokeSpace;
    fz_drop_colorspace(ctx, slot);
    slot = fz_keep_colorspace(ctx, space);
}

void deviceColor(fz_context *ctx, pdf_processor *p, bool fill, int n, const float *v)
{
    GState &g = st(p)->gs();
    // The space is cleared first, otherwise setColor would read the numbers in the space an
    // earlier cs or CS chose.
    setSpace(ctx, g, fill, nullptr);
    setColor(ctx, g, fill, n, v);
}

void op_g(fz_context *ctx, pdf_processor *p, float v) { deviceColor(ctx, p, true, 1, &v); }
void op_G(fz_context *ctx, pdf_processor *p, float v) { deviceColor(ctx, p, false, 1, &v); }
void op_rg(fz_context *ctx, pdf_processor *p, float r, float g, float b)
{
    float v[3] = {r, g, b};
    deviceColor(ctx, p, true, 3, v);
}
void op_RG(fz_context *ctx, pdf_processor *p, float r, float g, float b)
{
    float v[3] = {r, g, b};
    deviceColor(ctx, p, false, 3, v);
}
void op_k(fz_context *ctx, pdf_processor *p, float c, float m, float y, float k)
{
    float v[4] = {c, m, y, k};
    deviceColor(ctx, p, true, 4, v);
}
void op_K(fz_context *ctx, pdf_processor *p, float c, float m, float y, float k)
{
    float v[4] = {c, m, y, k};
    deviceColor(ctx, p, false, 4, v);
}
void op_sc_color(fz_context *ctx, pdf_processor *p, int n, float *v) { setColor(ctx, st(p)->gs(), true, n, v); }
void op_SC_color(fz_context *ctx, pdf_processor *p, int n, float *v) { setColor(ctx, st(p)->gs(), false, n, v); }
void spaceChosen(fz_context *ctx, pdf_processor *p, bool fill, fz_colorspace *cs)
{
    GState &g = st(p)->gs();
    setSpace(ctx, g, fill, cs);
    // The initial colour: black in the device spaces, full tint in a spot space.
    const int n = cs ? fz_colorspace_n(ctx, cs) : 1;
    float initial[FZ_MAX_COLORS] = {};
    // Four components are taken as CMYK, where black is 0 0 0 1; all zeros would be white.
    if (n == 4)
        initial[3] = 1;
    else if (cs && fz_colorspace_type(ctx, cs) == FZ_COLORSPACE_SEPARATION)
        std::fill(initial, initial + n, 1.0f);
    setColor(ctx, g, fill, n, initial);
}
void op_cs(fz_context *ctx, pdf_processor *p, const char *, fz_colorspace *cs) { spaceChosen(ctx, p, true, cs); }
void op_CS(fz_context *ctx, pdf_processor *p, const char *, fz_colorspace *cs) { spaceChosen(ctx, p, false, cs); }

// Path construction
// Appends a segment of one or three points; its last point becomes the current point.
void addSegment(WalkState *s, Segment::Kind kind, std::initializer_list<QPointF> points)
{
    // The points stay in user space as the content wrote them; paint passes the ctm along as the
    // object's matrix.
    Segment seg;
    seg.kind = kind;
    std::copy(points.begin(), points.end(), seg.points);
    s->path.append(seg);
    s->current = *(points.end() - 1);
}
void op_m(fz_context *, pdf_processor *p, float x, float y)
{
    WalkState *s = st(p);
    addSegment(s, Segment::MoveTo, {QPointF(x, y)});
    // Remembered for op_h, which puts the current point back here.
    s->subpathStart = s->current;
}
void op_l(fz_context *, pdf_processor *p, float x, float y) { addSegment(st(p), Segment::LineTo, {QPointF(x, y)}); }
void curve(WalkState *s, QPointF c1, QPointF c2, QPointF end) { addSegment(s, Segment::BezierTo, {c1, c2, end}); }
void op_c(fz_context *, pdf_processor *p, float x1, float y1, float x2, float y2, float x3, float y3)
{
    curve(st(p), QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3));
}
void op_v(fz_context *, pdf_processor *p, float x2, float y2, float x3, float y3)
{
    WalkState *s = st(p);
    // The v operator gives no first control point: the current point serves as one, so addSegment
    // has to keep current up to date.
    curve(s, s->current, QPointF(x2, y2), QPointF(x3, y3));
}
void op_y(fz_context *, pdf_processor *p, float x1, float y1, float x3, float y3)
{
    // The y operator gives no second control point, so the end point is used twice.
    curve(st(p), QPointF(x1, y1), QPointF(x3, y3), QPointF(x3, y3));
}
void op_h(fz_context *, pdf_processor *p) { st(p)->current = st(p)->subpathStart; }
void op_re(fz_context *ctx, pdf_processor *p, float x, float y, float w, float h)
{
    // Built from the other path operators: 10 20 30 40 re records a move to (10, 20) and lines to
    // (40, 20), (40, 60) and (10, 60), then the current point returns to (10, 20).
    op_m(ctx, p, x, y);
    op_l(ctx, p, x + w, y);
    op_l(ctx, p, x + w, y + h);
    op_l(ctx, p, x, y + h);
    op_h(ctx, p);
}

// Turns the collected path into one object. fillMode is 0 for no fill, 1 for the even-odd rule
// (the starred operators) and 2 for the nonzero winding rule.
void paint(pdf_processor *p, int fillMode, bool stroke)
{
    WalkState *s = st(p);
    if (s->imagesOnly && !s->path.isEmpty()) {
        s->count(PageObject::Path);
    } else if (!s->path.isEmpty()) {
        const GState &g = s->gs();
        PageObject o;
        o.type = PageObject::Path;
        o.matrix = g.ctm;
        o.segments = s->path;
        o.fillMode = fillMode;
        o.stroke = stroke;
        o.fillColor = g.fill;
        o.strokeColor = g.stroke;
        o.strokeWidth = g.lineWidth;
        // Control points count towards the bounds, so the box encloses a curve but can be larger.
        // A curve from (0, 0) to (100, 0) with controls (0, 100) and (100, 100) rises only to 75,
        // yet the box reaches 100. The line width is not added.
        QPolygonF pts;
        for (const Segment &seg : s->path)
            for (int i = 0; i < (seg.kind == Segment::BezierTo ? 3 : 1); ++i)
                pts << g.ctm.map(seg.points[i]);
        setBounds(o, pts.boundingRect());
        s->add(std::move(o));
    }
    // Emptied in both kinds of walk, or the next painting operator would repeat these segments.
    s->path.clear();
}
void op_S(fz_context *, pdf_processor *p) { paint(p, 0, true); }
void op_s(fz_context *ctx, pdf_processor *p) { op_h(ctx, p); paint(p, 0, true); }
void op_f(fz_context *, pdf_processor *p) { paint(p, 2, false); }
void op_fstar(fz_context *, pdf_processor *p) { paint(p, 1, false); }
void op_B(fz_context *, pdf_processor *p) { paint(p, 2, true); }
void op_Bstar(fz_context *, pdf_processor *p) { paint(p, 1, true); }
void op_b(fz_context *ctx, pdf_processor *p) { op_h(ctx, p); paint(p, 2, true); }
void op_bstar(fz_context *ctx, pdf_processor *p) { op_h(ctx, p); paint(p, 1, true); }
// Ends a path without painting it, as content does after setting a clip, so it is neither recorded
// nor counted.
void op_n(fz_context *, pdf_processor *p) { st(p)->path.clear(); }

// Text
void op_BT(fz_context *, pdf_processor *p) { st(p)->tm = st(p)->tlm = QTransform(); }
void op_Tc(fz_context *, pdf_processor *p, float v) { st(p)->gs().charSpace = v; }
void op_Tw(fz_context *, pdf_processor *p, float v) { st(p)->gs().wordSpace = v; }
// The operand is a percentage: 50 gives a scale of 0.5.
void op_Tz(fz_context *, pdf_processor *p, float v) { st(p)->gs().scale = v / 100.0; }
void op_TL(fz_context *, pdf_processor *p, float v) { st(p)->gs().leading = v; }
void op_Ts(fz_context *, pdf_processor *p, float v) { st(p)->gs().rise = v; }
void op_Tf(fz_context *ctx, pdf_processor *p, const char *, pdf_font_desc *font, float size)
{
    GState &g = st(p)->gs();
    pdf_drop_font(ctx, g.font);
    // With no font in the state, showString returns at once and the text object keeps an empty
    // text.
    g.font = font ? pdf_keep_font(ctx, font) : nullptr;
    g.fontSize = size;
}
void op_Td(fz_context *, pdf_processor *p, float tx, float ty)
{
    WalkState *s = st(p);
    // The move starts from the beginning of the line (tlm), not from where the last string ended;
    // showing text advances tm alone.
    s->tlm = QTransform::fromTranslate(tx, ty) * s->tlm;
    s->tm = s->tlm;
}
void op_TD(fz_context *ctx, pdf_processor *p, float tx, float ty)
{
    // Moving down gives a positive leading: 0 -14 TD sets 14, and a following T* then moves down
    // by another 14.
    st(p)->gs().leading = -ty;
    op_Td(ctx, p, tx, ty);
}
void op_Tm(fz_context *, pdf_processor *p, float a, float b, float c, float d, float e, float f)
{
    st(p)->tm = st(p)->tlm = QTransform(a, b, c, d, e, f);
}
void op_Tstar(fz_context *ctx, pdf_processor *p) { op_Td(ctx, p, 0, -st(p)->gs().leading); }

// Decodes one string of the current font, advancing the text matrix; appends the text.
void showString(fz_context *ctx, WalkState *s, const unsigned char *buf, size_t len, QString *text)
{
    GState &g = s->gs();
    pdf_font_desc *font = g.font;
    if (!font)
        return;
    const unsigned char *end = buf + len;
    while (buf < end) {
        unsigned int cpt = 0;
        int n = pdf_decode_cmap(font->encoding, const_cast<unsigned char *>(buf), const_cast<unsigned char *>(end), &cpt);
        // A code that cannot be decoded ends the string; with n at 0 the loop would never move on.
        if (n <= 0)
            break;
        buf += n;
        int cid = pdf_lookup_cmap(font->encoding, cpt);
        int ucs[8];
        int ucslen = 0;
        // The font's ToUnicode map comes first, as one code can stand for several characters. Next
        // comes the cid_to_ucs table, and what is still unknown becomes U+FFFD, so each decoded
        // code leaves a trace in the text.
        if (font->to_unicode)
            ucslen = pdf_lookup_cmap_full(font->to_unicode, cid, ucs);
        if (ucslen == 0 && cid >= 0 && size_t(cid) < font->cid_to_ucs_len) {
            ucs[0] = font->cid_to_ucs[cid];
            ucslen = 1;
        }
        if (ucslen == 0 || (ucslen == 1 && ucs[0] == 0)) {
            ucs[0] = 0xFFFD;
            ucslen = 1;
        }
        // Converted one code point at a time; one above U+FFFF takes two QChars.
        for (int i = 0; i < ucslen && i < 8; ++i)
            text->append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&ucs[i]), 1));
        // Widths are in thousandths of the font size. A width of 500 at size 12 with a charSpace
        // of 1 advances 0.5 * 12 + 1 = 7, and a scale of 0.5 makes that 3.5.
        double w = cid >= 0 ? pdf_lookup_hmtx(ctx, font, cid).w * 0.001 : 0;
        double tx = w * g.fontSize + g.charSpace;
        // Word spacing applies only to the single-byte code 32, not to a longer code that happens
        // to have that value.
        if (n == 1 && cpt == 32)
            tx += g.wordSpace;
        s->tm = QTransform::fromTranslate(tx * g.scale, 0) * s->tm;
    }
}

// Fills in what is known before the characters are read. The matrix applies scale and rise first,
// then tm, then the ctm; the font size is not part of it and is stored separately.
void beginText(WalkState *s, PageObject *o)
{
    const GState &g = s->gs();
    o->type = PageObject::Text;
    o->matrix = QTransform(g.scale, 0, 0, 1, 0, g.rise) * s->tm * g.ctm;
    o->fillColor = g.fill;
    o->strokeColor = g.stroke;
    o->fontSize = g.fontSize;
    if (g.font) {
        o->hasFont = true;
        o->fontName = QString::fromUtf8(fz_font_name(s->ctx, g.font->font));
        o->fontEmbedded = g.font->is_embedded;
        o->fontWeight = fz_font_is_bold(s->ctx, g.font->font) ? 700 : 400;
        o->italicAngle = g.font->italic_angle;
    }
}

// One text object of a show operator: show appends its characters to the text and moves the
// text matrix on. A walk for pictures only counts the text.
template <typename Show>
void textObject(WalkState *s, Show show)
{
    if (s->imagesOnly) {
        s->count(PageObject::Text);
        return;
    }
    PageObject o;
    // Must run before show, which moves tm: the object's matrix has to be that of the first
    // character.
    beginText(s, &o);
    show(&o.text);
    const QPointF origin = o.matrix.map(QPointF(0, 0));
    // The bounds are just the starting point of the text, so width and height are zero; its extent
    // is not measured here.
    o.left = o.right = origin.x();
    o.bottom = o.top = origin.y();
    s->add(std::move(o));
}

void op_Tj(fz_context *ctx, pdf_processor *p, char *str, size_t len)
{
    WalkState *s = st(p);
    textObject(s, [&](QString *text) { showString(ctx, s, reinterpret_cast<const unsigned char *>(str), len, text); });
}

void op_TJ(fz_context *ctx, pdf_processor *p, pdf_obj *array)
{
    WalkState *s = st(p);
    // All pieces of the array go into one text object; the numbers between them only shift tm and
    // add no space character.
    textObject(s, [&](QString *text) {
        const int n = pdf_array_len(ctx, array);
        for (int i = 0; i < n; ++i) {
            pdf_obj *item = pdf_array_get(ctx, array, i);
            if (pdf_is_string(ctx, item)) {
                showString(ctx, s, reinterpret_cast<const unsigned char *>(pdf_to_str_buf(ctx, item)),
                           pdf_to_str_len(ctx, item), text);
            } else if (pdf_is_number(ctx, item)) {
                const GState &g = s->gs();
                // Thousandths of the font size, subtracted: -250 at size 12 and scale 1 moves 3
                // units to the right, and a positive number moves back.
                const double tx = -pdf_to_real(ctx, item) * 0.001 * g.fontSize * g.scale;
                s->tm = QTransform::fromTranslate(tx, 0) * s->tm;
            }
        }
    });
}

void op_squote(fz_context *ctx, pdf_processor *p, char *str, size_t len)
{
    op_Tstar(ctx, p);
    op_Tj(ctx, p, str, len);
}

void op_dquote(fz_context *ctx, pdf_processor *p, float aw, float ac, char *str, size_t len)
{
    // Both spacings stay in the state and also apply to later strings.
    st(p)->gs().wordSpace = aw;
    st(p)->gs().charSpace = ac;
    op_squote(ctx, p, str, len);
}

// PDF paints a picture into the unit square, so the ctm alone gives its place. A ctm of 200 0 0
// 100 50 60 gives left 50, right 250, bottom 60 and top 160. A null img is still recorded, with a
// pixel size of 0.
void image(WalkState *s, fz_image *img)
{
    PageObject o;
    o.type = PageObject::Image;
    o.matrix = s->gs().ctm;
    o.pixelWidth = img ? img->w : 0;
    o.pixelHeight = img ? img->h : 0;
    setBounds(o, o.matrix.mapRect(QRectF(0, 0, 1, 1)));
    s->add(std::move(o));
}

void op_Do_image(fz_context *, pdf_processor *p, const char *, fz_image *img) { image(st(p), img); }
void op_BI(fz_context *, pdf_processor *p, fz_image *img, const char *) { image(st(p), img); }

void op_sh(fz_context *, pdf_processor *p, const char *, fz_shade *)
{
    PageObject o;
    // Only the type is recorded; neither matrix nor bounds are worked out for a shading.
    o.type = PageObject::Shading;
    st(p)->add(std::move(o));
}

// Records a form and walks its content with the same processor, so the callbacks above fill the
// form's members instead of the page's list. Nested forms come back here through
// pdf_process_contents. State, path and lists are restored afterwards, so the content behind the
// form goes on as before.
void op_Do_form(fz_context *ctx, pdf_processor *p, const char *, pdf_obj *form, pdf_obj *pageResources)
{
    WalkState *s = st(p);
    if (s->imagesOnly) {
        s->count(PageObject::Form); // not entered
        return;
    }
    const int number = pdf_to_num(ctx, form);
    // Number 0 means a form without an object number, which cannot be recognised again; for such
    // forms only the depth limit below stops endless nesting.
    if (s->full() || (number > 0 && std::find(s->activeForms.begin(), s->activeForms.end(), number) != s->activeForms.end())) {
        s->count(PageObject::Form);
        return;
    }
    PageObject entry;
    entry.type = PageObject::Form;
    s->add(std::move(entry));
    // full() was checked above, so add() did store the entry. The pointer stays valid during the
    // walk because new objects go into the member lists, and this list does not grow until they
    // are popped.
    PageObject *o = &s->out().back();
    // A form this deep keeps its entry but gets no members.
    if (s->depth > 32)
        return;
    // The form's own matrix acts first, then the ctm in force where the form is drawn.
    o->matrix = toTransform(pdf_xobject_matrix(ctx, form)) * s->gs().ctm;
    // The form runs in a state of its own that starts from the current one.
    op_q(ctx, p);
    s->gs().ctm = o->matrix;
    std::vector<PageObject> *members = &o->members;
    s->lists.push_back(members);
    ++s->depth;
    s->activeForms.push_back(number);
    // Taken after op_q, so it includes the form's own state.
    size_t stackDepth = s->stack.size();
    // The form's painting operators empty path, so the caller's unfinished path is set aside. A
    // plain pointer is used so that no destructor is pending in this frame while MuPDF may unwind.
    QVector<Segment> *savedPath = new QVector<Segment>(s->path);
    s->path.clear();
    pdf_obj *res = pdf_xobject_resources(ctx, form);
    fz_try(ctx)
        pdf_process_contents(ctx, p, s->doc, res ? res : pageResources, form, nullptr);
    // An error inside a form ends only that form: the members found so far stay, and walkPage does
    // not report a failure for it.
    fz_catch(ctx)
        fz_warn(ctx, "form skipped: %s", fz_caught_message(ctx));
    // Removes states the form opened with q and did not close; the op_Q at the end then removes
    // the form's own.
    while (s->stack.size() > stackDepth)
        op_Q(ctx, p);
    s->path = *savedPath;
    delete savedPath;
    --s->depth;
    s->activeForms.pop_back();
    s->lists.pop_back();
    op_Q(ctx, p);
}

// Creates the processor and fills in its callbacks. MuPDF passes over an operator whose callback
// is left null. The processor only borrows s, so s must outlive it.
pdf_processor *newWalker(fz_context *ctx, WalkState *s)
{
    Walker *w = static_cast<Walker *>(pdf_new_processor(ctx, sizeof(Walker)));
    w->s = s;
    pdf_processor *p = &w->super;
    p->op_q = op_q;
    p->op_Q = op_Q;
    p->op_cm = op_cm;
    p->op_w = op_w;
    p->op_gs_ca = op_gs_ca;
    p->op_gs_CA = op_gs_CA;
    p->op_g = op_g;
    p->op_G = op_G;
    p->op_rg = op_rg;
    p->op_RG = op_RG;
    p->op_k = op_k;
    p->op_K = op_K;
    p->op_sc_color = op_sc_color;
    p->op_SC_color = op_SC_color;
    p->op_cs = op_cs;
    p->op_CS = op_CS;
    p->op_m = op_m;
    p->op_l = op_l;
    p->op_c = op_c;
    p->op_v = op_v;
    p->op_y = op_y;
    p->op_h = op_h;
    p->op_re = op_re;
    p->op_S = op_S;
    p->op_s = op_s;
    // F is the older spelling of f and paints the same way.
    p->op_F = op_f;
    p->op_f = op_f;
    p->op_fstar = op_fstar;
    p->op_B = op_B;
    p->op_Bstar = op_Bstar;
    p->op_b = op_b;
    p->op_bstar = op_bstar;
    p->op_n = op_n;
    p->op_BT = op_BT;
    p->op_Tc = op_Tc;
    p->op_Tw = op_Tw;
    p->op_Tz = op_Tz;
    p->op_TL = op_TL;
    p->op_Ts = op_Ts;
    if (!s->imagesOnly)
        p->op_Tf = op_Tf; // fonts are loaded only for walks that read text
    p->op_Td = op_Td;
    p->op_TD = op_TD;
    p->op_Tm = op_Tm;
    p->op_Tstar = op_Tstar;
    p->op_Tj = op_Tj;
    p->op_TJ = op_TJ;
    p->op_squote = op_squote;
    p->op_dquote = op_dquote;
    p->op_Do_image = op_Do_image;
    p->op_BI = op_BI;
    p->op_sh = op_sh;
    p->op_Do_form = op_Do_form;
    return p;
}

// ---- size-only stand-ins for pictures that decode when they load ---------------------------

fz_pixmap *noPixmap(fz_context *ctx, fz_image *, fz_irect *, int, int, int *)
{
    fz_throw(ctx, FZ_ERROR_GENERIC, "size-only picture");
    return nullptr;
}
size_t noSize(fz_context *, fz_image *) { return sizeof(fz_image); }
void noDrop(fz_context *, fz_image *) {}

const int kMaxStandIns = 256;

// MuPDF decodes JPEG 2000 pictures as soon as it loads them; the picture walk needs only their
// declared size, so the page's JPX pictures are put into the cache as size-only pictures first.
// count grows with every picture placed, so that all placed are removed even after an error.
void placeStandIns(fz_context *ctx, pdf_obj *resources, pdf_obj **keys, int *count)
{
    // Only the page's own resources are looked at, which is enough because the picture walk does
    // not enter forms.
    pdf_obj *xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    const int n = pdf_dict_len(ctx, xobjects);
    for (int i = 0; i < n && *count < kMaxStandIns; ++i) {
        pdf_obj *xobj = pdf_dict_get_val(ctx, xobjects, i);
        // The reference serves as the cache key, so a picture must be an indirect object to be
        // found again when the content draws it.
        if (!pdf_is_indirect(ctx, xobj) || !pdf_name_eq(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Subtype)), PDF_NAME(Image))
            || !pdf_is_jpx_image(ctx, xobj))
            continue;
        const int w = pdf_dict_get_int(ctx, xobj, PDF_NAME(Width)), h = pdf_dict_get_int(ctx, xobj, PDF_NAME(Height));
        // Without a usable declared size there is nothing to stand in with, so such a picture
        // loads in the usual way.
        if (w <= 0 || h <= 0)
            continue;
        fz_image *image = fz_new_image_of_size(ctx, w, h, 8, fz_device_gray(ctx), 96, 96, 0, 0, nullptr, nullptr,
                                               nullptr, sizeof(fz_image), noPixmap, noSize, noDrop);
        keys[(*count)++] = xobj; // removing a key that was never stored is harmless
        fz_try(ctx)
            pdf_store_item(ctx, xobj, image, sizeof(fz_image));
        // Storing takes a reference of its own, so the local one is dropped whether or not it
        // succeeded.
        fz_always(ctx)
            fz_drop_image(ctx, image);
        fz_catch(ctx)
            fz_rethrow(ctx);
    }
}

} // namespace

// Appends to objects and adds to counts without clearing either, so the caller must pass counts
// already set. On failure it returns false, but the objects found before the error stay in the
// list.
bool walkPage(fz_context *ctx, pdf_document *doc, pdf_page *p, const QTransform &base, bool imagesOnly,
              std::vector<PageObject> *objects, int counts[6])
{
    // On the heap, so that a longjmp out of the try block passes over no destructor; it is deleted
    // at the end on both the good and the failed path.
    WalkState *s = new WalkState;
    s->ctx = ctx;
    s->doc = doc;
    s->imagesOnly = imagesOnly;
    s->stack.push_back(GState());
    s->stack.back().ctm = base;
    s->lists.push_back(objects);
    s->counts = counts;
    pdf_processor *proc = nullptr;
    bool ok = true;
    pdf_obj *standIns[kMaxStandIns];
    int standInCount = 0;
    // Both change inside the try block and are read in the cleanup; without fz_var their values
    // could be lost after a longjmp.
    fz_var(proc);
    fz_var(standInCount);
    fz_try(ctx)
    {
        if (imagesOnly)
            placeStandIns(ctx, pdf_page_resources(ctx, p), standIns, &standInCount);
        proc = newWalker(ctx, s);
        pdf_process_contents(ctx, proc, doc, pdf_page_resources(ctx, p), pdf_page_contents(ctx, p), nullptr);
        pdf_close_processor(ctx, proc);
    }
    fz_always(ctx)
    {
        pdf_drop_processor(ctx, proc);
        for (int i = 0; i < standInCount; ++i)
            pdf_remove_item(ctx, fz_drop_image_imp, standIns[i]);
    }
    fz_catch(ctx)
        ok = false;
    // Several states can remain when the content left a q open or an error cut the walk short;
    // each still holds its references.
    for (GState &g : s->stack)
        dropState(ctx, g);
    delete s;
    return ok;
}

} // namespace pdfengine
