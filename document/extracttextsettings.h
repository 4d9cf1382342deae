#pragma once
// Settings for adding recognised text to pages, handed by value from the recognition dialog.
#include "document/rangestate.h"

#include <QString>

struct ExtractTextSettings {
    int rangeState = AllState; // a RangeState
    QString rangePage;         // used for LimitedRangeState
    QString font;              // family of the recognised text items
    QString languages;         // joined with "+"
    int engineMode = 1;
};
