#pragma once
// The small PDF engine the plug-in works on: load with a password, count and measure pages,
// render them, walk their objects, build new pages and save. Only the pdfengine_*.cpp files know
// the library underneath; everything here is plain Qt/C++ data.
//
// Every coordinate the engine hands out or takes is in the frame of the displayed page:
// points, origin at the bottom left of the visible (cropped, turned) page, y growing upwards.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace pdfengine {

struct Segment {
    enum Kind { LineTo = 0, BezierTo = 1, MoveTo = 2 };
    Kind kind = MoveTo;
    QPointF points[3]; // LineTo/MoveTo use points[0]; a cubic: control 1, control 2, end
};

struct PageObject {
    enum Type { Unknown = 0, Text = 1, Path = 2, Image = 3, Shading = 4, Form = 5 };
    Type type = Unknown;
    QTransform matrix; // object space to page space
    double left = 0, bottom = 0, right = 0, top = 0;

    // Text
    QString text;
    bool hasFont = false;
    QString fontName;
    bool fontEmbedded = false;
    int fontWeight = 400;
    double italicAngle = 0;
    double fontSize = 0;

    // Text and path colours, path style
    QColor fillColor = Qt::black;
    QColor strokeColor = Qt::black;
    double strokeWidth = 1;
    int fillMode = 0; // 0 none, 1 even-odd, 2 winding
    bool stroke = false;
    QVector<Segment> segments; // in the path's own space

    // Image: pixel size as the file declares it (never decoded)
    int pixelWidth = 0;
    int pixelHeight = 0;

    // Form members, in page space
    std::vector<PageObject> members;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Opens the file; an empty password opens files that need none. Replaces (and closes) the
    // document held before. False when it cannot be opened; needsPassword() then tells whether
    // a password is what was missing.
    bool open(const QString &path, const QString &password);
    bool needsPassword() const { return m_needsPassword; }
    bool create();
    void close();
    bool isOpen() const;

    int pageCount();
    // Size of the displayed page in points; false when the page cannot be loaded.
    bool pageSize(int n, QSizeF *size);
    // The page rendered into a picture of exactly this pixel size on white; null on failure,
    // also when drawing took longer than the render time limit (renderStopped() then says so).
    QImage render(int n, const QSize &pixels);
    bool renderStopped() const { return m_renderStopped; }
    // How long one render may take, process-wide; 0 stops every render before it starts.
    static void setRenderTimeLimit(int milliseconds);
    static int renderTimeLimit();
    // Pixel size of the page's embedded thumbnail; empty when it has none.
    QSize thumbnailSize(int n);
    // The page's objects in content order; imagesOnly lists only pictures and shadings, counts
    // text, paths and forms without keeping them and does not enter forms. False when the page
    // cannot be loaded. size, when given, receives what pageSize() would, from the same loading
    // of the page; counts, when given, the page's own objects (not form members) by Type.
    bool pageObjects(int n, bool imagesOnly, std::vector<PageObject> *objects, QSizeF *size = nullptr,
                     int counts[6] = nullptr);

    // Building. A font id is >= 0; -1 means none.
    int loadFontData(const QByteArray &data); // a TrueType or OpenType font program
    int standardFont(const QString &name);
    // Starts a new page of this size that will be inserted at index n by finishPage().
    bool beginPage(int n, double width, double height);
    bool addText(int font, double size, const QTransform &matrix, const QColor &color, const QString &text);
    bool addPath(const QVector<Segment> &segments, const QPointF &start, const QTransform *matrix,
                 const QColor &fill, const QColor &stroke, double width, int fillMode, bool strokeOn);
    bool addImage(const QImage &image, const QTransform &matrix);
    // Objects added to the page being built so far.
    int builtObjects() const;
    bool finishPage();

    // Streams the whole document through write(); false when writing failed at any point.
    bool save(const std::function<bool(const char *, size_t)> &write);

    struct Private;

private:
    std::unique_ptr<Private> d;
    bool m_needsPassword = false;
    bool m_renderStopped = false;
};

} // namespace pdfengine
