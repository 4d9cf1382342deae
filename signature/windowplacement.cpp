/*
 * Positions a window from screen size alone: on a 1920x1080 screen a 400x300 window goes to (560,
 * 190); without any screen it stays put.
 */
#include "signature/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void placeSignatureWindow(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.width() / 2 - window->width() / 2 - 200, area.height() / 2 - window->height() / 2 - 200);
}
