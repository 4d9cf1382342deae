// The PDF kit's process-wide state is ready before any reader draws. The kit fills some of it
// on first use without a lock; the first pages of a document are drawn by several workers at
// once, so a race there frees a colour profile another thread has just made.
#include "pdfreader/pdffixtures.h"
#include "pdfreader/xpdfparser.h"

#include <GfxState.h>
#include <GlobalParams.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kReaders = 8;

QByteArray colourfulPdf()
{
    fixtures::PdfBuilder::Page page;
    page.content = "0.2 0.4 0.8 rg 50 50 400 300 re f 0.1 0.7 0.2 0.05 k 60 400 200 200 re f";
    return fixtures::PdfBuilder::document({page, page});
}

// As a document opens: each worker makes its reader, then all draw their first page at the
// same moment. Answers how many pictures came out.
int drawTogether(const QString &pdf)
{
    std::mutex mutex;
    std::condition_variable go;
    int ready = 0;
    std::atomic<int> drawn{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kReaders; ++t) {
        workers.emplace_back([&, t] {
            XpdfParser reader(pdf, QString(), QString(), ReaderRole::Worker);
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (++ready == kReaders)
                    go.notify_all();
                else
                    go.wait(lock, [&] { return ready == kReaders; });
            }
            drawn += !reader.getPageSized(1 + t % 2, QSize(200, 260)).isNull();
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return drawn;
}

} // namespace

class TestKitState : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdf;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_pdf = fixtures::write(m_dir.filePath("colours.pdf"), colourfulPdf());
        QVERIFY(!m_pdf.isEmpty());
    }

    // Before anything is drawn in this process, opening a reader has made it all.
    void readyOnceAReaderOpens()
    {
        QVERIFY2(!GfxState::sRGBProfile, "something drew before this test");
        XpdfParser reader(m_pdf, QString(), QString());
        QVERIFY(reader.isOk());
        QVERIFY(globalParams);
        QVERIFY(GfxState::sRGBProfile);
    }

    // The race happens only at a process's first drawing: fresh processes, many times.
    void firstPagesDrawnTogetherInFreshProcesses()
    {
        int crashed = 0;
        QString last;
        const int runs = qEnvironmentVariableIntValue("KITSTATE_RUNS") > 0 ? qEnvironmentVariableIntValue("KITSTATE_RUNS")
                                                                           : 150;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), {"--draw-together", m_pdf});
            QVERIFY(child.waitForFinished(60000));
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                ++crashed;
                last = QString::fromLocal8Bit(child.readAll().right(400));
            }
        }
        QVERIFY2(crashed == 0, qPrintable(QString("%1 of %2 runs failed; last: %3").arg(crashed).arg(runs).arg(last)));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--draw-together") == 0) {
        QCoreApplication app(argc, argv);
        return drawTogether(QString::fromLocal8Bit(argv[2])) == kReaders ? 0 : 3;
    }
    QGuiApplication app(argc, argv);
    TestKitState test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kitstate.moc"
