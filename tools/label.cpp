/*
 * Finds the colour under a left press by scaling the pixmap to the label and sampling that copy.
 */
#include "tools/label.h"

#include <QMouseEvent>
#include <QPixmap>

Label::Label(QWidget *parent) : QLabel(parent) {}

void Label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QPoint at = event->localPos().toPoint();
    // The picture as the label shows it, in the label's proportions.
    const QImage shown = picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    // Maps proportionally: a square picture in a 200 by 100 label is 100 wide, so x 150 samples
    // column 75.
    const int x = at.x() * shown.width() / width();
    const int y = at.y() * shown.height() / height();
    if (!shown.valid(x, y))
        return;
    emit colorDetected(shown.pixelColor(x, y));
}
