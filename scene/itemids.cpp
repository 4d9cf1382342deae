#include "scene/itemids.h"

#include <QDateTime>

namespace {
qulonglong g_largest = 0; // largest id given or seen below the limit; GUI thread only
}

namespace itemids {

qulonglong allocate()
{
    qulonglong id = qulonglong(QDateTime::currentMSecsSinceEpoch());
    if (id <= g_largest)
        id = g_largest + 1;
    if (id >= kLimit) // cannot happen before the year 287000, but never hand out an inexact id
        id = kLimit - 1;
    g_largest = id;
    return id;
}

void noteSeen(qulonglong id)
{
    if (id < kLimit && id > g_largest)
        g_largest = id;
}

} // namespace itemids
