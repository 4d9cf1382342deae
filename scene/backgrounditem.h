#pragma once
// The page picture under all other items; at most one per page.
#include <QGraphicsPixmapItem>
#include <QObject>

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
};
