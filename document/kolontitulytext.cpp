/*
 * Fills date and page-number placeholders in header and footer texts, and decides which pages a
 * range text or filter covers. The two format lists serve as lookup tables, so a placeholder is
 * replaced only if its format is listed there. Range texts are first reduced to spans, which the
 * set builders expand and the filter merely compares.
 */
#include "document/kolontitulytext.h"

#include "document/rangestate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVector>

#include <algorithm>

namespace {

QString placeholder(const QString &format)
{
    return QStringLiteral("<<%0>>").arg(format);
}

struct Span {
    int from;
    int to;
};

// Each part of a range text as the numbers it spans, without listing them.
QVector<Span> rangeSpans(const QString &text)
{
    // Empty text still splits into one part, which reads as 0 and gives the span 0..0.
    QVector<Span> spans;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        const int dash = part.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const int value = part.trimmed().toInt();
            spans.append({value, value});
            continue;
        }
        const int a = part.left(dash).trimmed().toInt();
        const int b = part.mid(dash + 1).trimmed().toInt();
        // A reversed range is put in order, so "9-3" spans 3..9.
        spans.append({std::min(a, b), std::max(a, b)});
    }
    return spans;
}

} // namespace

QStringList dateFormats()
{
    return {QObject::tr("dd-MM-yyyy"),   QObject::tr("dd/MM/yyyy"),   QObject::tr("dd.MM.yyyy"),
            QObject::tr("dd-MMMM-yyyy"), QObject::tr("dd/MMMM/yyyy"), QObject::tr("dd.MMMM.yyyy")};
}

QStringList pageNumberFormats()
{
    return {QObject::tr("1"), QObject::tr("1 of n"), QObject::tr("1/n"), QObject::tr("Page 1"),
            QObject::tr("Page 1 of n")};
}

QString substituteDates(const QString &text)
{
    QString result = text;
    for (const QString &format : dateFormats()) {
        // Bare format text passes this test too, but only the form in double angle brackets is
        // replaced.
        if (!result.contains(format))
            continue;
        const QString date = QDateTime::currentDateTime().toString(format);
        result.replace(placeholder(format), date);
    }
    return result;
}

QString substitutePageNumbers(const QString &text, int firstPage, int page, int pageCount)
{
    QString result = text;
    const QString number = QString::number(page + firstPage - 1);
    const QString last = QString::number(firstPage + pageCount - 1);
    for (const QString &format : pageNumberFormats()) {
        if (!result.contains(format))
            continue;
        QString filled = format;
        // "1" must be filled before "n": with 14 as the last number, the reverse order would
        // replace the 1 inside 14. For firstPage 5, page 2 and pageCount 10, "1 of n" becomes "6
        // of 14".
        filled.replace(QLatin1Char('1'), number);
        filled.replace(QLatin1Char('n'), last);
        result.replace(placeholder(format), filled);
    }
    return result;
}

QSet<int> parsePageRange(const QString &text)
{
    QSet<int> pages;
    for (const Span &span : rangeSpans(text)) {
        // The sum is taken in 64 bits because a start near the int maximum would overflow. The
        // limit applies to each span, not to the whole text.
        const qint64 to = std::min<qint64>(span.to, qint64(span.from) + kPageRangeLimit - 1);
        for (qint64 page = span.from; page <= to; ++page)
            pages.insert(int(page));
    }
    return pages;
}

QSet<int> parsePageRange(const QString &text, int pageCount)
{
    QSet<int> pages;
    for (const Span &span : rangeSpans(text)) {
        // Clamping drops the 0 of unreadable parts: 0..0 becomes 1..0 and the loop does not run.
        const int from = std::max(span.from, 1);
        const int to = std::min(span.to, pageCount);
        for (qint64 page = from; page <= to; ++page)
            pages.insert(int(page));
    }
    return pages;
}

bool pageMatchesFilter(int page, int rangeState, const QString &rangeText)
{
    switch (rangeState) {
    case AllState:
        return true;
    case EvenState:
        return page % 2 == 0;
    case NotEvenState:
        return page % 2 != 0;
    case LimitedRangeState:
        // Spans are compared unexpanded, so kPageRangeLimit does not cut off a long range here.
        for (const Span &span : rangeSpans(rangeText)) {
            if (page >= span.from && page <= span.to)
                return true;
        }
        return false;
    default:
        return false;
    }
}
