#pragma once
// A picture on a page: from a file, a stamp, a pasted copy or a picture object of a PDF page.
// The picture is shown by a label scaled to the item's box, so resizing the item resizes the
// picture; rotation turns the picture inside an upright box that grows to hold it.
#include "scene/frameditem.h"
#include "scene/picturedata.h"

#include <QLabel>
#include <QPixmap>

class PixmapLabel : public QLabel {
    Q_OBJECT
public:
    explicit PixmapLabel(QWidget *parent = nullptr) : QLabel(parent) {}

signals:
    void signalMouseMoveEvent(QMouseEvent *event);
    void signalMousePressEvent(QMouseEvent *event);
    void signalMouseReleaseEvent(QMouseEvent *event);
    void signalContextMenuEvent(QContextMenuEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

class PixmapItem : public FramedItem {
    Q_OBJECT
public:
    enum { Type = UserType + 1 };
    explicit PixmapItem(bool background = false, QGraphicsItem *parent = nullptr);
    ~PixmapItem() override;

    int type() const override { return Type; }

    bool isBackground() const { return m_background; }
    void setPixmap(const QPixmap &pixmap);
    QPixmap *pixmap() { return &m_pixmap; }
    // The picture's PNG text for the item JSON, encoded only when the picture changed.
    QString pngText() { return m_png.text(m_pixmap); }
    void rememberPngText(const QString &text) { m_png.remember(m_pixmap, text); }
    PixmapLabel *label() const { return m_label; }

    void setRotationAngle(int angle);
    int rotationAngle() const;

    // Takes the rectangle as geometry; the unrotated base size follows it (for a turned picture,
    // the box of the picture's aspect ratio that turned fills the rectangle), so a later turn
    // starts from the size the picture has now.
    void setItemGeometry(const QRectF &rect);
    void setItemGeometry(qreal x, qreal y, qreal w, qreal h) { setItemGeometry(QRectF(x, y, w, h)); }

    // The unrotated size of a picture of the given pixel size whose turned box is box.
    static QSizeF unrotatedSize(const QSizeF &box, int angle, const QSize &picture);

signals:
    void signalRecognizePixmap(QPixmap pixmap);
    void signalTransform(QTransform transform, bool apply);

public slots:
    void recognizePixmap() { emit signalRecognizePixmap(m_pixmap); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    bool m_background;
    PixmapLabel *m_label;
    int m_angle = 0;
    QPixmap m_pixmap;
    picturedata::StoredText m_png;
};
