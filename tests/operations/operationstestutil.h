#pragma once
// Helpers of the operations tests: a named child widget of a dialog, and the header/footer
// texts stamped on a page.
#include "scene/graphicsscene.h"
#include "scene/textitem.h"

#include <QObject>
#include <QStringList>

namespace optest {

template<class T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// The stamped header and footer texts of a page, sorted.
inline QStringList stampedTexts(GraphicsScene *page)
{
    QStringList texts;
    for (QGraphicsItem *item : page->items())
        if (item->type() == TextItem::Type && static_cast<TextItem *>(item)->isKolontitul())
            texts << static_cast<TextItem *>(item)->toPlainText().remove(QChar(0x200B));
    texts.sort();
    return texts;
}

} // namespace optest
