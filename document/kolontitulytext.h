#pragma once
// Header/footer texts: the date and page-number formats offered to the user, the
// "<<format>>" placeholders they fill, page-range texts such as 1,3-9,48 and page filters.
#include <QSet>
#include <QString>
#include <QStringList>

QStringList dateFormats();
QStringList pageNumberFormats();
QString substituteDates(const QString &text);
QString substitutePageNumbers(const QString &text, int firstPage, int page, int pageCount);

// The page numbers a range text names. Parts that are no number give 0. A range never yields
// more than kPageRangeLimit numbers, so a text such as 1-2000000000 stays small.
constexpr int kPageRangeLimit = 100000;
QSet<int> parsePageRange(const QString &text);
// The same within a document of pageCount pages: numbers outside 1..pageCount are left out.
QSet<int> parsePageRange(const QString &text, int pageCount);

// Whether the 1-based page passes the filter (a RangeState; the range text for a limited one).
bool pageMatchesFilter(int page, int rangeState, const QString &rangeText);
