// Building a page's items from its page JSON, as a page is shown: the words of a PDF page
// (each a text item fitted to its width) and its pictures. The page JSON is read once per page
// outside the timing. Usage: items-bench FILE.pdf [FIRST-LAST [ROUNDS]]
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTextStream out(stdout);
    if (argc < 2) {
        QTextStream(stderr) << "usage: items-bench FILE.pdf [FIRST-LAST [ROUNDS]]\n";
        return 2;
    }
    XpdfParser parser(QString::fromLocal8Bit(argv[1]), QString(), QString());
    if (!parser.isOk()) {
        QTextStream(stderr) << "cannot open " << argv[1] << "\n";
        return 1;
    }
    int first = 1, last = parser.getNumPages();
    if (argc > 2) {
        // A lone "5" gives pages 5 to 5, since the missing second part falls back to the first.
        // Both ends are clamped, so in a 10-page file "7-3" becomes 7-7 and "4-99" becomes 4-10;
        // text that is no number reads as 0 and is raised to the lower bound.
        const QStringList range = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('-'));
        first = qBound(1, range.value(0).toInt(), last);
        last = qBound(first, range.value(1, range.value(0)).toInt(), last);
    }
    // At least one round, so times below always has a median; 0 or text that is no number gives 1.
    const int rounds = argc > 3 ? qMax(1, atoi(argv[3])) : 3;

    QVector<double> perPage;
    qint64 words = 0;
    double total = 0;
    for (int p = first; p <= last; ++p) {
        const QByteArray json = parser.getPageObject(p);
        const QSizeF size = parser.sizePage(p);
        int count = 0;
        // Counted ahead of the rounds, so this parse stays out of the timings; a page without a
        // "scene" array counts 0.
        for (const QJsonValue &item : QJsonDocument::fromJson(json).object().value(QStringLiteral("scene")).toArray())
            count += item.toObject().value(QStringLiteral("type")).toInt() == 65539;
        QVector<double> times;
        for (int r = 0; r < rounds; ++r) {
            // A new scene for each round, so every round builds from empty. Making it comes before
            // the timer starts and destroying it after the time is taken.
            GraphicsScene scene(nullptr, size.width(), size.height());
            QElapsedTimer timer;
            timer.start();
            scene.fromJson(json);
            times << timer.nsecsElapsed() / 1e6;
        }
        std::sort(times.begin(), times.end());
        // With an even number of rounds this is the upper of the two middle times: index 2 of 4.
        const double median = times.at(times.size() / 2);
        perPage << median;
        // The total adds up one median per page, not every round.
        total += median;
        words += count;
    }
    std::sort(perPage.begin(), perPage.end());
    out << QStringLiteral("pages %1-%2, %3 words: items built in %4 ms (median page %5 ms, max %6 ms, %7 ms per "
                          "1000 words; median of %8 rounds)\n")
               .arg(first)
               .arg(last)
               .arg(words)
               .arg(total, 0, 'f', 1)
               .arg(perPage.at(perPage.size() / 2), 0, 'f', 2)
               .arg(perPage.last(), 0, 'f', 2)
               .arg(words ? total * 1000.0 / words : 0.0, 0, 'f', 1)
               .arg(rounds);
    return 0;
}
