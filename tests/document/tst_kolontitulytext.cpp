// Header/footer texts: placeholders, page ranges and page filters.
#include "document/kolontitulytext.h"
#include "document/rangestate.h"

#include <QDate>
#include <QTest>

// Checks the text helpers that turn a typed page range into a set of pages, decide whether a page
// passes a filter, and replace bracketed page number and date placeholders. Most checks are
// tables: a data slot fills the rows and its partner runs one helper on each row. The range rows
// fix how odd input is read, and the filter rows rely on the same range syntax. No state is shared
// between the slots, so they can run in any order.
typedef QSet<int> Pages;

// QtTest pairs a slot with the one of the same name ending in _data by name alone, so the two must
// be renamed together.
class TestKolontitulyText : public QObject {
    Q_OBJECT
private slots:
    void formats();
    void pageRange_data();
    void pageRange();
    void pageRangeWithinADocument_data();
    void pageRangeWithinADocument();
    void hugeRangesStaySmall();
    void filters_data();
    void filters();
    void pageNumbers_data();
    void pageNumbers();
    void dates();
};

void TestKolontitulyText::formats()
{
    // The comparison covers order as well as content. The parentheses around the list keep its
    // commas from splitting the macro's arguments.
    QCOMPARE(dateFormats(), (QStringList{"dd-MM-yyyy", "dd/MM/yyyy", "dd.MM.yyyy", "dd-MMMM-yyyy", "dd/MMMM/yyyy",
                                         "dd.MMMM.yyyy"}));
    QCOMPARE(pageNumberFormats(), (QStringList{"1", "1 of n", "1/n", "Page 1", "Page 1 of n"}));
}

void TestKolontitulyText::pageRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pages>("pages");
    QTest::newRow("list") << "1,3-9,48" << Pages{1, 3, 4, 5, 6, 7, 8, 9, 48};
    QTest::newRow("reversed") << "9-3" << Pages{3, 4, 5, 6, 7, 8, 9};
    // A missing or unreadable number counts as 0 and reversed ends are swapped, so "5-" is 5 to 0
    // and gives 0 to 5, not page 5 to the last page.
    QTest::newRow("open end") << "5-" << Pages{0, 1, 2, 3, 4, 5};
    QTest::newRow("open start") << "-5" << Pages{0, 1, 2, 3, 4, 5};
    QTest::newRow("empty") << "" << Pages{0};
    QTest::newRow("blanks") << " 4 , 6 " << Pages{4, 6};
    QTest::newRow("not a number") << "x,2" << Pages{0, 2};
}

void TestKolontitulyText::pageRange()
{
    QFETCH(QString, text);
    QFETCH(Pages, pages);
    QCOMPARE(parsePageRange(text), pages);
}

void TestKolontitulyText::pageRangeWithinADocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pages>("pages");
    QTest::newRow("inside") << "1,3-4" << Pages{1, 3, 4};
    QTest::newRow("beyond the end") << "4-9,12" << Pages{4, 5};
    // Given a page count, the result keeps only 1 to that count: "-5" covers 0 to 5, and 0 drops
    // out.
    QTest::newRow("zero and below") << "-5,0" << Pages{1, 2, 3, 4, 5};
    QTest::newRow("empty") << "" << Pages{};
}

void TestKolontitulyText::pageRangeWithinADocument()
{
    QFETCH(QString, text);
    QFETCH(Pages, pages);
    QCOMPARE(parsePageRange(text, 5), pages);
}

void TestKolontitulyText::hugeRangesStaySmall()
{
    QCOMPARE(parsePageRange("1-2000000000", 10).size(), 10);
    QCOMPARE(parsePageRange("1-2000000000").size(), kPageRangeLimit);
    // The filter must answer for pages far up a huge range, even though the set parsed without a
    // page count is capped in size.
    QVERIFY(pageMatchesFilter(1999999999, LimitedRangeState, "1-2000000000"));
    QVERIFY(!pageMatchesFilter(2000000001, LimitedRangeState, "1-2000000000"));
}

void TestKolontitulyText::filters_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<bool>>("pages1to4");
    QTest::newRow("all") << int(AllState) << "" << QList<bool>{true, true, true, true};
    QTest::newRow("even") << int(EvenState) << "" << QList<bool>{false, true, false, true};
    QTest::newRow("odd") << int(NotEvenState) << "" << QList<bool>{true, false, true, false};
    QTest::newRow("range") << int(LimitedRangeState) << "2,4" << QList<bool>{false, true, false, true};
    QTest::newRow("empty range") << int(LimitedRangeState) << "" << QList<bool>{false, false, false, false};
    // An unknown state matches no page, even when the range text names them all.
    QTest::newRow("state 0") << 0 << "1-4" << QList<bool>{false, false, false, false};
    QTest::newRow("state 5") << 5 << "1-4" << QList<bool>{false, false, false, false};
}

void TestKolontitulyText::filters()
{
    QFETCH(int, state);
    QFETCH(QString, range);
    QFETCH(QList<bool>, pages1to4);
    for (int page = 1; page <= 4; ++page)
        QCOMPARE(pageMatchesFilter(page, state, range), pages1to4.at(page - 1));
}

void TestKolontitulyText::pageNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<QString>("result");
    QTest::newRow("page of") << "<<Page 1 of n>>" << 1 << "Page 3 of 12";
    QTest::newRow("slash") << "x <<1/n>> y" << 1 << "x 3/12 y";
    // Both numbers shift by the first page less one: page 3 becomes 3 + 9 = 12, and the total 12
    // becomes 21.
    QTest::newRow("first page 10") << "<<1 of n>>" << 10 << "12 of 21";
    QTest::newRow("bare") << "<<1>>" << 1 << "3";
    QTest::newRow("no brackets") << "Page 1" << 1 << "Page 1";
    QTest::newRow("plain text") << "Report" << 1 << "Report";
}

void TestKolontitulyText::pageNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, firstPage);
    QFETCH(QString, result);
    QCOMPARE(substitutePageNumbers(text, firstPage, 3, 12), result);
}

void TestKolontitulyText::dates()
{
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    QString twice = substituteDates("<<dd.MM.yyyy>> and <<dd.MM.yyyy>>");
    if (!twice.startsWith(today)) // the day turned over between the two readings
        twice = substituteDates("<<dd.MM.yyyy>> and <<dd.MM.yyyy>>");
    QCOMPARE(twice, today + " and " + QDate::currentDate().toString("dd.MM.yyyy"));
    // A date pattern without the double angle brackets is ordinary text and comes back unchanged.
    QCOMPARE(substituteDates("dd.MM.yyyy"), QString("dd.MM.yyyy"));
    QCOMPARE(substituteDates("Report"), QString("Report"));
}

QTEST_MAIN(TestKolontitulyText)
#include "tst_kolontitulytext.moc"
