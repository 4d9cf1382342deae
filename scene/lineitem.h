/*
 * Declares the line item with its type number, its id and the slots that lock or free its
 * movement.
 */
#pragma once
// A drawn line; Qt moves it, the page scene records the move on release.
#include <QGraphicsLineItem>
#include <QObject>

// QObject must stay the first base class, as moc requires.
class LineItem : public QObject, public QGraphicsLineItem {
    Q_OBJECT
public:
    // The JSON code casts items by this number, so it must equal LineItemType.
    enum { Type = UserType + 4 };
    explicit LineItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

signals:
    void signalSelectedChange(QGraphicsItem *item);

public slots:
    void setOnMove() { setFlag(ItemIsMovable, true); }
    void setOffMove() { setFlag(ItemIsMovable, false); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    // 0 means no id yet.
    qulonglong m_id = 0;
};
