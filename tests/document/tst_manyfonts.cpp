// Documents whose every page has fonts of its own, saved while worker threads draw the pages:
// fonts are registered on the GUI thread only, and nothing matches while the set changes.
#include "documenttestutil.h"
#include "support/manyfontspdf.h"

#include "document/backgroundworkers.h"
#include "view/scene.h"
#include "loaderpages.h"
#include "pdfreader/xpdfparser.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>

namespace {

// The families of the fonts exported from the many-font fixture that Qt knows.
QStringList boxFamilies()
{
    QStringList found;
    for (const QString &family : QFontDatabase().families())
        if (family.contains(QLatin1String("+BoxSans")))
            found << family;
    return found;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestManyFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As in the program: the reader's per-word debug lines stay off. Thousands of them from
        // worker threads would also go through QtTest's logger, which is not made for threads.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        QVERIFY(m_dir.isValid());
        QVERIFY(doctest::openPageCache(m_dir.filePath("cache.sqlite")));
        registerPageMetaTypes();
    }

    void workersRegisterNoFont()
    {
        const QString pdf = fixtures::write(m_dir.filePath("workers.pdf"), fontfixtures::manyFontsPdf(6, 1));
        QVector<QPair<int, QSize>> pages;
        for (int page = 1; page <= 6; ++page)
            pages.append(qMakePair(page, QSize(612, 792)));
        const QStringList before = boxFamilies();
        QVector<QImage> drawn;
        {
            BackgroundWorkers workers(pdf, QString(), QString(), pages, 3, BackgroundWorkers::ImageOnly);
            for (int page = 1; page <= 6; ++page) {
                const BackgroundPage got = workers.take(page);
                QVERIFY2(!got.failed(), qPrintable(got.error));
                drawn.append(got.image);
            }
        }
        QCOMPARE(boxFamilies(), before);

        // The GUI thread's reader registers each page's font with its words, and its pictures
        // leave out the same characters as the workers' did.
        XpdfParser reader(pdf, QString(), QString());
        for (int page = 1; page <= 6; ++page) {
            QJsonArray items;
            QVERIFY(reader.getPageItems(page, &items));
            QString family;
            for (const QJsonValue &item : items)
                if (item.toObject().value("text").toString() == "Hello")
                    family = item.toObject().value("font-family").toString();
            QVERIFY2(family.contains("+BoxSans_"), qPrintable(family));
            QVERIFY(QFontDatabase().families().contains(family));
            QCOMPARE(reader.getPageSized(page, QSize(612, 792)), drawn.at(page - 1));
        }
        QCOMPARE(boxFamilies().size(), before.size() + 6);
    }

    // The own-format save reads the words on this thread while workers draw the pages ahead;
    // every page brings a font to register and a font to look up in fontconfig.
    void savesWhileWorkersDraw()
    {
        const int pages = 60;
        for (int round = 0; round < 4; ++round) {
            const QString pdf = fixtures::write(m_dir.filePath(QString("many%1.pdf").arg(round)),
                                                fontfixtures::manyFontsPdf(pages, 10 + round));
            const QString saved = m_dir.filePath(QString("many%1.orvane").arg(round));
            {
                Scene view;
                QVERIFY(view.openPdfFile(pdf));
                QVERIFY(view.saveJsonFile(saved));
            }
            const QJsonArray doc = QJsonDocument::fromJson(readAll(saved)).object().value("doc").toArray();
            QCOMPARE(doc.size(), pages);
            const QStringList all = QFontDatabase().families();
            const QSet<QString> known(all.cbegin(), all.cend());
            QSet<QString> families;
            for (const QJsonValue &page : doc) {
                const QJsonArray items
                    = QJsonDocument::fromJson(page.toString().toUtf8()).object().value("scene").toArray();
                for (const QJsonValue &item : items)
                    if (item.toObject().value("text").toString() == "Hello")
                        families.insert(item.toObject().value("font-family").toString());
            }
            QCOMPARE(families.size(), pages);
            for (const QString &family : families)
                QVERIFY2(known.contains(family), qPrintable(family));
        }
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestManyFonts)
#include "tst_manyfonts.moc"
