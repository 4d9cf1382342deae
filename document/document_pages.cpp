// Adding, removing, moving and turning pages, and moving their content between the page scene
// and the page cache: the only code that changes the page store from outside it.
#include "document/document.h"

#include "scene/graphicsscene.h"

#include <QDateTime>

// A key of -1 stands for a page added by the user: the current time in milliseconds is offered as
// its key and the document is marked modified. With any other key the modified state is left
// alone.
GraphicsScene *Document::addPage(qint64 key, const QSizeF &size, qint64 *added)
{
    const bool byUser = key == -1;
    const qint64 free = m_pages->freeKey(byUser ? QDateTime::currentMSecsSinceEpoch() : key);
    GraphicsScene *scene = newPageScene(size);
    m_pages->append(free, scene);
    if (added)
        *added = free;
    if (byUser)
        markModified();
    return scene;
}

void Document::removePage(qint64 key)
{
    if (!m_pages->contains(key))
        return;
    // The scene leaves the store first but lives through pageRemoved, so directly connected slots
    // can still use the pointer; it is deleted right after.
    GraphicsScene *scene = m_pages->take(key);
    m_undoIndexes.remove(scene);
    emit pageRemoved(key, scene);
    delete scene;
    markModified();
}

bool Document::swapPages(qint64 first, qint64 second)
{
    if (!m_pages->swap(first, second))
        return false;
    markModified();
    return true;
}

int Document::rotatePage(qint64 key, int degrees)
{
    // The remainder keeps its sign: 270 + 90 gives 0, while 0 - 90 gives -90, not 270.
    const int rotation = (m_pages->rotation(key) + degrees) % 360;
    m_pages->setRotation(key, rotation);
    markModified();
    return rotation;
}

// Unlike rotatePage, takes the angle as it is and does not mark the document modified.
void Document::readRotation(qint64 key, int rotation)
{
    m_pages->setRotation(key, rotation);
}

GraphicsScene *Document::showPage(qint64 key)
{
    return m_pages->contains(key) ? m_pages->fill(key) : nullptr;
}

bool Document::storePage(qint64 key)
{
    return m_pages->store(key);
}

void Document::keepBuiltPage(qint64 key)
{
    m_pages->built(key);
    m_pages->store(key);
}

bool Document::keepPageRow(qint64 key, const QByteArray &background, const QByteArray &pageJson)
{
    return m_pages->storeRow(key, background, pageJson);
}
