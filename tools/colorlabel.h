#pragma once
// A clickable colour swatch: any mouse button reports a click.
#include <QColor>
#include <QLabel>

class ColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit ColorLabel(QWidget *parent = nullptr);

signals:
    void clicked();

public slots:
    void setColor(QColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Shows a colour in a swatch: its #rrggbb name as the text, the colour as the filled background.
void showSwatchColor(QLabel *swatch, const QColor &color);
// Asks for a colour, starting from the one the swatch names; a chosen colour is shown in the
// swatch and returned, a cancelled dialog gives an invalid colour and changes nothing.
QColor pickSwatchColor(QLabel *swatch, QWidget *parent, const QString &title);
