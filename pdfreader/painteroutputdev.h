#pragma once
// An output device of the PDF kit that turns a page into painter commands: paths, fills, clips,
// pictures at their own resolution, and the glyphs that do not become text items (as outlines,
// or as the bitmaps of Type 3 fonts). A page is recorded first and painted only when every
// construct on it could be followed; otherwise the caller draws that page as a picture.
// Included by the reader's source files only.
#include "pdfreader/formdeadline.h"

#include <OutputDev.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QString>
#include <QTransform>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class PDFDoc;
class QPainter;
class GlyphOutlines;
class Type3Faces;

class PainterOutputDev : public FormsWithinDeadline<OutputDev> {
public:
    // Whether a character drawn with this state becomes a text item and is left out here.
    using ItemJudge = std::function<bool(GfxState *, double x, double y, double dx, double dy, const Unicode *u,
                                         int uLen)>;

    // document: the reader's file, whose room in the fonts directory the faces of its Type 3
    // fonts take.
    explicit PainterOutputDev(PDFDoc *doc, const QString &document = QString());
    ~PainterOutputDev() override;

    void setItemJudge(ItemJudge judge) { m_judge = std::move(judge); }

    // After a page was displayed at 72 dpi: whether everything on it was recorded, and its
    // size in points as displayed.
    bool complete() const { return m_complete; }
    QSizeF pageSize() const { return m_pageSize; }
    // Paints the recorded page into target (painter coordinates); the page's own points map
    // onto target.
    void paint(QPainter &painter, const QRectF &target) const;
    // Drops the page's commands (the pictures they share stay cached for later pages).
    void clear();

    // One byte a pixel, 0 or 1, of a one-bit picture (the stream is read from where it stands).
    static QByteArray maskBits(Stream *str, int width, int height);

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return true; }
    bool needNonText() override { return true; }
    bool needClipToCropBox() override { return true; }

    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void saveState(GfxState *state) override;
    void restoreState(GfxState *state) override;

    void stroke(GfxState *state) override;
    void fill(GfxState *state) override;
    void eoFill(GfxState *state) override;
    void clip(GfxState *state) override;
    void eoClip(GfxState *state) override;
    void clipToStrokePath(GfxState *state) override;

    void beginTextObject(GfxState *state) override;
    void endTextObject(GfxState *state) override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode *u, int uLen) override;
    bool beginType3Char(GfxState *state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode *u, int uLen) override;
    void endType3Char(GfxState *state) override;

    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap,
                   bool interpolate, const int *maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                         GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth, int maskHeight,
                         bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                             GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap *maskColorMap, bool maskInterpolate) override;

    // Constructs followed only as far as a picture can show them: the page falls back.
    void setSoftMask(GfxState *state, const double *bbox, bool alpha, Function *transferFunc,
                     GfxColor *backdropColor) override;
    void beginTransparencyGroup(GfxState *state, const double *bbox, GfxColorSpace *blendingColorSpace,
                                bool isolated, bool knockout, bool forSoftMask) override;
    void updateBlendMode(GfxState *state) override;
    void setSoftMaskFromImageMask(GfxState *state, Object *ref, Stream *str, int width, int height, bool invert,
                                  bool inlineImg, double *baseMatrix) override;

private:
    struct Op;
    void record(Op op);
    void fillPath(const QPainterPath &path, GfxState *state);
    void strokePath(const QPainterPath &path, GfxState *state);
    void clipTo(const QPainterPath &path);
    // lossy: the picture came compressed with loss (JPEG) and may be written so again.
    void drawPicture(GfxState *state, const QImage &image, bool lossy = false);
    // The picture of an image object seen before on this or an earlier page, or a null one.
    QImage cachedPicture(const QByteArray &key) const { return m_pictures.value(key); }
    void keepPicture(const QByteArray &key, const QImage &image);
    static QPainterPath pathOf(GfxState *state, const GfxPath *path);
    QPen penOf(GfxState *state) const;

    PDFDoc *m_doc;
    std::unique_ptr<GlyphOutlines> m_glyphs;
    // Type 3 fonts as faces of outlines: their glyphs are written as text, each drawing once.
    std::unique_ptr<Type3Faces> m_type3;
    ItemJudge m_judge;
    std::vector<Op> m_ops;
    // The page's saved states, innermost last, and whether each was written out: every command
    // carries its own colours and matrix, so only a clip needs the state saved around it.
    std::vector<bool> m_saves;
    bool m_complete = true;
    QSizeF m_pageSize;
    // Glyph outlines of text in a clipping render mode, applied when the text object ends.
    QPainterPath m_textClip;
    bool m_textClipping = false;
    // Pictures by object and fill colour, so that a glyph or a logo used again is written once.
    QHash<QByteArray, QImage> m_pictures;
    qint64 m_pictureBytes = 0;
};
