#pragma once
// One header/footer profile: the text of each of the six positions, which pages get it and which
// number the first page carries. A plain value, copied between the dialog and the document view.
#include "scene/pagefields.h"
#include "document/rangestate.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

struct KolontitulyEntry {
    QString text;  // may hold "<<format>>" placeholders
    QFont font;
    QColor color;
    QPointF point; // margins in points the position is measured from
};

struct KolontitulyProfile {
    KolontitulyEntry HL, HC, HR; // header left, centre, right
    KolontitulyEntry FL, FC, FR; // footer left, centre, right
    QString formatDate;
    QString formatNumberPage;
    int firstPage = 0;           // 0: stamp nothing
    int rangeStates = AllState;  // a RangeState
    QString limitedRangePage;
    PageFields margins;
};
