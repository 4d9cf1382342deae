/*
 * A swatch stores its colour as its own text: showSwatchColor writes the name there and
 * pickSwatchColor parses it back as the dialog's starting colour.
 */
#include "tools/colorlabel.h"

#include "core/prompt.h"

#include <QPalette>

ColorLabel::ColorLabel(QWidget *parent) : QLabel(parent) {}

void ColorLabel::setColor(QColor color)
{
    setStyleSheet(QStringLiteral("QLabel { background-color: ") + color.name() + QStringLiteral(";}"));
}

void ColorLabel::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

void showSwatchColor(QLabel *swatch, const QColor &color)
{
    // name() leaves out the alpha, so a translucent colour reads back opaque.
    swatch->setText(color.name());
    swatch->setPalette(QPalette(color));
    swatch->setAutoFillBackground(true);
}

QColor pickSwatchColor(QLabel *swatch, QWidget *parent, const QString &title)
{
    QColor initial;
    initial.setNamedColor(swatch->text());
    const QColor chosen = prompt::getColor(initial, parent, title);
    if (chosen.isValid())
        showSwatchColor(swatch, chosen);
    return chosen;
}
