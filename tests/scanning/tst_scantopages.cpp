// The page panel's scan road in a real document tab: the process-wide scanner dialog scans with
// SANE's test backend, and every image it hands out becomes a page, in the order received.
#include "document/documenttestutil.h"
#include "scannerfile.h"
#include "support/scriptedprompts.h"

#include "app/editorwidget.h"
#include "core/settingshandler.h"
#include "view/listview.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "scanning/scannerselectdialog.h"
#include "scene/graphicsscene.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QListView>
#include <QPushButton>
#include <QTest>

using SaneCore::ScannerSelectDialog;

namespace {

const int kTimeout = 60000;

void writeScannerFile(const QString &source)
{
    scannerfile::write({{"frontend-tester [test:0]", "test:0", true}},
                       {{"br-x", "20"}, {"br-y", "20"}, {"mode", "Gray"}, {"resolution", "25"}, {"source", source}});
}

bool waitForDeviceList(QDialog *dialog)
{
    QDeadlineTimer deadline(kTimeout);
    while (!dialog->isEnabled() && !deadline.hasExpired())
        QTest::qWait(20);
    return dialog->isEnabled();
}

// What the user does in the scanner dialog: wait for the list, press Scan, wait for the end.
int pressScan(QDialog *dialog)
{
    auto *scanner = qobject_cast<ScannerSelectDialog *>(dialog);
    if (!scanner || !waitForDeviceList(scanner))
        return QDialog::Rejected;
    QSignalSpy finished(scanner, &QDialog::finished);
    scanner->startScan();
    if (finished.isEmpty())
        finished.wait(kTimeout);
    return finished.isEmpty() ? int(QDialog::Rejected) : finished.first().first().toInt();
}

QList<bool> landscapePages(Scene *view)
{
    QList<bool> landscape;
    for (qint64 key : view->document()->pages().order()) {
        const QSizeF size = view->document()->pages().scene(key)->sceneRect().size();
        landscape << (size.width() > size.height());
    }
    return landscape;
}

} // namespace

class TestScanToPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QPointer<ScannerSelectDialog> m_scanner;

private slots:
    void initTestCase()
    {
        settings::SettingsHandler::instance()->setLoadLevel(1);
        QVERIFY(doctest::openPageCache(m_dir.filePath("cache.sqlite")));
    }

    void cleanup()
    {
        delete m_scanner; // the main window's part: the next test reads its own file
        QFile::remove(ScannerSelectDialog::settingsPath());
    }

    void everyScannedImageBecomesAPageInOrder()
    {
        writeScannerFile("Automatic Document Feeder"); // ten sheets
        m_scanner = ScannerSelectDialog::instance();
        ScriptedPrompts prompts;
        prompts.dialogHandler = pressScan;
        EditorWidget tab;
        tab.pageWidget()->scan();
        QCOMPARE(prompts.dialogsRun, QStringList({"SaneCore::ScannerSelectDialog"}));
        QCOMPARE(tab.scene()->pageCount(), 10);
        QCOMPARE(tab.pageWidget()->pageModel()->rowCount(), 10);

        // Pages that differ show the order: a wide scan makes a landscape page. A new dialog
        // starts with no images; the library's signals are sent by hand.
        delete m_scanner;
        m_scanner = ScannerSelectDialog::instance();
        tab.pageWidget()->pageList()->setCurrentIndex(tab.pageWidget()->pageModel()->index(9, 0));
        prompts.dialogHandler = [this](QDialog *) {
            QImage wide(40, 20, QImage::Format_Grayscale8), tall(20, 40, QImage::Format_Grayscale8);
            wide.fill(0);
            tall.fill(0);
            auto *library = m_scanner->findChild<KSaneCore::Interface *>();
            for (const QImage &image : {wide, tall, wide})
                emit library->scannedImageReady(image);
            emit library->scanFinished(KSaneCore::Interface::NoError, QString());
            return m_scanner->result();
        };
        tab.pageWidget()->scan();
        QCOMPARE(landscapePages(tab.scene()).mid(10), QList<bool>({true, false, true}));
        QCOMPARE(prompts.messages.size(), 1); // only the empty feeder's information
        QCOMPARE(prompts.messages[0].text, QString("Document feeder out of documents"));
    }

    void aCancelledScanAddsNothingAndTheSettingsAreSaved()
    {
        writeScannerFile("Flatbed");
        m_scanner = ScannerSelectDialog::instance();
        ScriptedPrompts prompts;
        prompts.dialogHandler = [](QDialog *dialog) {
            waitForDeviceList(dialog);
            // The user makes test:1 a favourite, then cancels.
            auto *scanner = qobject_cast<ScannerSelectDialog *>(dialog);
            auto *list = scanner->findChild<QListView *>("availableScannersLV");
            scanner->slotAvailableDevicesClicked(list->model()->index(1, 0));
            scanner->findChild<QPushButton *>("btnCancel")->click();
            return scanner->result();
        };
        EditorWidget tab;
        tab.pageWidget()->scan();
        QCOMPARE(tab.scene()->pageCount(), 0);
        QSettings file(ScannerSelectDialog::settingsPath(), QSettings::IniFormat);
        QCOMPARE(file.beginReadArray("scanners"), 2);
    }
};

QTEST_MAIN(TestScanToPages)
#include "tst_scantopages.moc"
