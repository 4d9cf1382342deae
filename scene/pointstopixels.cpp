/*
 * Uses the primary screen's density; without a screen it assumes 96 dpi, so 72 points give 96.
 */
#include "scene/pointstopixels.h"

#include <QGuiApplication>
#include <QScreen>

double pointsToPixels(double points)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return points * 96.0 / 72.0;
    return points * screen->logicalDotsPerInch() * screen->devicePixelRatio() / 72.0;
}
