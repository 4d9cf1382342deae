#pragma once
// The favourites' preview: a left press reports the colour of the picture under the mouse.
#include <QColor>
#include <QLabel>

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

signals:
    void colorDetected(QColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
