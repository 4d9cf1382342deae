// Pages added from the loader plug-ins and the own-format reader. Until these land, each
// adds nothing and says so.
#include "document/scene.h"

#include "loaderpages.h"

// False tells the caller that no document came from the path. Nothing in the scene changes on the
// way: the pages, the passwords and the modified mark stay as they were, and no signal is emitted.
bool Scene::openFile(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

bool Scene::loadJsonFile(const QString &path)
{
    Q_UNUSED(path)
    return false;
}

// Null stands for "no page added", so a caller has to test the result before using it as a scene.
GraphicsScene *Scene::addImagePage(qlonglong currNumber, qlonglong number, QImage image, bool imagePage)
{
    Q_UNUSED(currNumber)
    Q_UNUSED(number)
    Q_UNUSED(image)
    Q_UNUSED(imagePage)
    return nullptr;
}

GraphicsScene *Scene::addTextPage(qlonglong currNumber, qlonglong number, QString text, bool imagePage)
{
    Q_UNUSED(currNumber)
    Q_UNUSED(number)
    Q_UNUSED(text)
    Q_UNUSED(imagePage)
    return nullptr;
}

GraphicsScene *Scene::addJsonPage(qlonglong currNumber, qlonglong number, QPair<QSizeF, QByteArray> pair,
                                  bool imagePage)
{
    Q_UNUSED(currNumber)
    Q_UNUSED(number)
    Q_UNUSED(pair)
    Q_UNUSED(imagePage)
    return nullptr;
}

// The shared pointer is taken by value, so the call holds its own share of the PDF page until it
// returns.
GraphicsScene *Scene::addPdfPage(qlonglong currNumber, qlonglong number, std::shared_ptr<PdfPageBase> pdfPageBase,
                                 bool imagePage)
{
    Q_UNUSED(currNumber)
    Q_UNUSED(number)
    Q_UNUSED(pdfPageBase)
    Q_UNUSED(imagePage)
    return nullptr;
}
