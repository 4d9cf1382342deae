// Opening a PDF (repair, passwords), protecting a file, and a PDF delivered by the recognition
// server. Until these land, each answers that it did nothing.
#include "document/scene.h"

bool Scene::openPdfFile(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::passwordFile(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::setPasswordFile(QString path, QString owner, QString user, bool messShow)
{
    Q_UNUSED(path)
    Q_UNUSED(owner)
    Q_UNUSED(user)
    Q_UNUSED(messShow)
    return false;
}

void Scene::unloadFile(QByteArray data)
{
    Q_UNUSED(data)
}
