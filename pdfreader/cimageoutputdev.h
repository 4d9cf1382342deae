#pragma once
// An output device that keeps the pictures a page draws in memory, with their place on the
// page in points. Built on the PDF kit; only the reader's sources include it.
#include "pdfreader/formdeadline.h"

#include <OutputDev.h>

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

class CImageOutputDev : public FormsWithinDeadline<OutputDev> {
public:
    // dumpJPEG: DCT pictures are taken as stored; inlineOnly restricts the device to inline
    // pictures; the last flag has no effect. The file root names no files: pictures stay in memory.
    CImageOutputDev(const QString &fileRoot, bool dumpJPEG, bool inlineOnly, bool unused);

    // Pictures are scaled to their size on the page unless they are to keep their own size.
    void setNativeSize(bool native) { m_nativeSize = native; }

    bool isOk() const { return m_ok; }
    int getImageCount(int page) const;
    QImage getImage(int page, int index) const;
    double getX(int page, int index) const;
    double getY(int page, int index) const;
    // Whether a picture is a one-bit stencil mask.
    bool isMask(int page, int index) const;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }
    void startPage(int pageNum, GfxState *state, XRef *xref) override;

    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                   GfxImageColorMap *colorMap, bool interpolate, const int *maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                         GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                             GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap *maskColorMap, bool maskInterpolate) override;

private:
    struct Picture {
        QImage image;
        double x = 0;
        double y = 0;
        bool mask = false;
    };
    void keep(GfxState *state, QImage image, bool mask);
    const Picture *picture(int page, int index) const;

    QString m_fileRoot;
    bool m_dumpJPEG;
    bool m_inlineOnly;
    bool m_nativeSize = false;
    int m_imageCount = 0;
    int m_page = 0;
    bool m_ok = true;
    QMap<int, QList<Picture>> m_pictures;
};
