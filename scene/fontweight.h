#pragma once
// One rule for bold wherever a weight is read or written: Qt's Bold (75) or heavier. Anything
// lighter is written back as Normal, anything bolder as Bold.
#include <QFont>

inline bool isBoldWeight(int weight)
{
    return weight >= QFont::Bold;
}

inline int weightForBold(bool bold)
{
    return bold ? QFont::Bold : QFont::Normal;
}
