// The reader's fonts on several threads at once: FreeType's faces of one library made and
// released by many threads, and a font program converted once per process however many
// readers meet it.
#include "support/manyfontspdf.h"

#include "pdfreader/fontconversions.h"
#include "pdfreader/truetypewriter.h"
#include "pdfreader/xpdfparser.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TestFontThreads : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void facesOfOneLibraryOnManyThreads()
    {
        const QByteArray program = fontfixtures::boxFont(7);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 400; ++i) {
                    FontOutlines outlines(program);
                    if (!outlines.isOk() || outlines.glyphCount() != 96
                        || outlines.tables({}, {{uint('A'), 34u}}).isEmpty())
                        ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
    }

    // Readers of the same document on several threads, and one more afterwards, draw the same
    // page: its font is converted by one of them and waited for by the others.
    void aFontIsConvertedOncePerProcess()
    {
        const QString pdf = fixtures::write(m_dir.filePath("once.pdf"), fontfixtures::manyFontsPdf(1, 77));
        const int before = fontconversions::conversionsRun();
        std::vector<std::thread> threads;
        std::atomic<int> drawn{0};
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                XpdfParser reader(pdf, QString(), QString(), ReaderRole::Worker);
                drawn += !reader.getPageSized(1, QSize(306, 396)).isNull();
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(drawn.load(), 4);
        XpdfParser gui(pdf, QString(), QString());
        QVERIFY(gui.getPageObject(1).contains("+BoxSans"));
        QCOMPARE(fontconversions::conversionsRun() - before, 1);
    }
};

QTEST_MAIN(TestFontThreads)
#include "tst_fontthreads.moc"
