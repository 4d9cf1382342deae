#pragma once
// The page picture under all other items; at most one per page.
#include "scene/picturedata.h"

#include <QGraphicsPixmapItem>
#include <QObject>

#include <functional>

class BackgroundItem : public QObject, public QGraphicsPixmapItem {
    Q_OBJECT
public:
    enum { Type = UserType + 5 };
    explicit BackgroundItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

    // Set once the pictures of the page have been moved out of the background.
    bool cleanBackground() const { return m_cleanBackground; }
    void setCleanBackground(bool clean) { m_cleanBackground = clean; }

    // Paints the page in place of the picture over the rectangle the picture covers (an output
    // that can show more than the kept picture); false leaves it to the picture. Unset: none.
    using PaintInstead = std::function<bool(QPainter &painter, const QRectF &covered)>;
    void setPaintInstead(PaintInstead paint) { m_paintInstead = std::move(paint); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The picture's PNG text for the page's JSON, encoded only when the picture changed.
    QString pngText() { return m_png.text(pixmap()); }
    void rememberPngText(const QString &text) { m_png.remember(pixmap(), text); }

signals:
    void signalRecognizePixmap(QPixmap pixmap);
    void signalSelectedChange(QGraphicsItem *item);

public slots:
    void recognizePixmap() { emit signalRecognizePixmap(pixmap()); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    qulonglong m_id = 0;
    bool m_cleanBackground = false;
    picturedata::StoredText m_png;
    PaintInstead m_paintInstead;
};
