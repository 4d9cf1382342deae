// Fonts are added to the one set of the process on the GUI thread only, and the set is whole
// again before the addition returns, so threads that match against it never see it rebuilt.
#include "core/fontset.h"
#include "support/manyfontspdf.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <thread>

namespace {

// The files in fontconfig's application set, as other threads match against it now.
QStringList applicationSetFiles()
{
    QStringList files;
    FcFontSet *set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files << QString::fromUtf8(reinterpret_cast<const char *>(file));
    }
    return files;
}

} // namespace

class TestFontSet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString font(int variant)
    {
        return fixtures::write(m_dir.filePath(QString("box%1.ttf").arg(variant)), fontfixtures::boxFont(variant));
    }

private slots:
    void registersOnTheGuiThreadOnly()
    {
        const QString path = font(1);
        int offThread = 0;
        std::thread([&] { offThread = fontset::addApplicationFont(path); }).join();
        QCOMPARE(offThread, -1);
        QVERIFY(!QFontDatabase().families().contains("BoxSans1"));
        QVERIFY(!applicationSetFiles().contains(path));

        const int id = fontset::addApplicationFont(path);
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"BoxSans1"});
        QVERIFY(fontset::mayRegister());
    }

    // Qt empties fontconfig's application fonts on each addition; they are all back before
    // the addition returns, not at some later use of the database on whichever thread.
    void theSetIsWholeWhenTheAdditionReturns()
    {
        const QStringList paths{font(2), font(3)};
        const int first = fontset::addApplicationFont(paths.at(0));
        QVERIFY(first >= 0);
        QVERIFY(applicationSetFiles().contains(paths.at(0)));
        const QVector<int> ids = fontset::addApplicationFonts({paths.at(1)});
        QCOMPARE(ids.size(), 1);
        QVERIFY(ids.at(0) >= 0);
        const QStringList files = applicationSetFiles();
        QVERIFY(files.contains(paths.at(0)));
        QVERIFY(files.contains(paths.at(1)));
    }

    // A thread that holds the lock sees the set unchanged until it lets go.
    void additionWaitsForMatchingThreads()
    {
        const QString path = font(4);
        std::atomic<bool> holding{false};
        QStringList seenFirst, seenLast;
        std::thread matcher([&] {
            const fontset::MatchLock lock;
            holding = true;
            seenFirst = applicationSetFiles();
            QThread::msleep(200);
            seenLast = applicationSetFiles();
        });
        while (!holding)
            QThread::yieldCurrentThread();
        QVERIFY(fontset::addApplicationFont(path) >= 0);
        matcher.join();
        QCOMPARE(seenLast, seenFirst);
        QVERIFY(!seenLast.contains(path));
        QVERIFY(applicationSetFiles().contains(path));
    }
};

QTEST_MAIN(TestFontSet)
#include "tst_fontset.moc"
