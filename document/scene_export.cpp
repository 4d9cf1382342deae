// Exports to PDF, pictures and office formats, compression, splitting and the print preview.
// Until these land, each answers that it did nothing.
#include "document/scene.h"

bool Scene::exportPdfFile(const QString &path, const QString &version)
{
    Q_UNUSED(path)
    Q_UNUSED(version)
    return false;
}

bool Scene::exportPng(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::exportJpg(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::exportTiff(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::exportDocx(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::exportOdt(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::exportRtf(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::compressPdf(int colorResolution, int grayResolution, int monoResolution, int quality)
{
    Q_UNUSED(colorResolution)
    Q_UNUSED(grayResolution)
    Q_UNUSED(monoResolution)
    Q_UNUSED(quality)
    return false;
}

bool Scene::breakPdf(const QString &pagesText, bool group)
{
    Q_UNUSED(pagesText)
    Q_UNUSED(group)
    return false;
}

void Scene::printPreview() {}

void Scene::print() {}
