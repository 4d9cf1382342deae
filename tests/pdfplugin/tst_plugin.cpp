// The PDF loader plug-in as the program loads it: identity, picture extraction, loadFile with
// its page limit, and the password road through the prompt facade and the password dialog.
#include "loaderpages.h"
#include "pdffixture.h"
#include "support/scriptedprompts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Loads the built plug-in library once and drives it through its LoaderPagesPDF interface against
// PDF files written into a temporary directory. initTestCase must succeed first: it sets the
// shared m_loader and writes the files that later tests open or copy. The tests run in declaration
// order on that one loader, so state left by one can reach the next. ScriptedPrompts records the
// messages and dialogs raised on the way, and a handler answers the password dialog.
class PluginTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LoaderPagesPDF *m_loader = nullptr;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString pagesFile(int count)
    {
        PdfFixture pdf;
        pdf.addPages(count, 612, 792, "0 g 0 0 10 10 re f");
        // The count is part of the name, so the 1000-page and 1001-page files exist side by side
        // while the loadFile rows run.
        const QString file = path(QString("pages%1.pdf").arg(count));
        pdf.save(file);
        return file;
    }

private slots:
    void initTestCase();
    void identity();
    void extractImages_data();
    void extractImages();
    void extractImagesSeesAFileReplaced();
    void loadFile_data();
    void loadFile();
    void passwordRoad_data();
    void passwordRoad();
    void programExportsThePromptFacade();
};

void PluginTest::initTestCase()
{
    registerPageMetaTypes();
    QPluginLoader loader(QString(PDFEDITOR_PLUGIN_DIR) + "/libloader-pdf.so");
    // Every symbol the plug-in leaves to its host must be bound now, as the program would.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // The instance outlives the local QPluginLoader, whose destructor does not unload the library,
    // so m_loader stays valid for the later tests.
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    QCOMPARE(loader.metaData().value("IID").toString(), QString("orvane.Application.LoaderPagesPDF"));
    QCOMPARE(loader.metaData().value("className").toString(), QString("Plugin_PDFIUM"));
    m_loader = qobject_cast<LoaderPagesPDF *>(instance);
    QVERIFY(m_loader);

    // Fixtures: a placed picture, a page-covering scan, and the same file locked with passwords.
    PdfFixture placed;
    placed.addGrayImage(640, 480);
    // The resources name the picture as object 3, so the fixture has to give it that number; the
    // picture is added before the page. The matrix puts it at x 50 to 250 and y 600 to 700,
    // counted from the bottom of the page.
    placed.addPage(612, 792, "q 200 0 0 100 50 600 cm /Im0 Do Q", "/XObject << /Im0 3 0 R >>");
    placed.save(path("placed.pdf"));
    PdfFixture scan;
    scan.addGrayImage(64, 48);
    scan.addPage(612, 792, "q 612 0 0 792 0 0 cm /Im0 Do Q", "/XObject << /Im0 3 0 R >>");
    scan.save(path("scan.pdf"));
    QProcess qpdf;
    // The user password comes first, then the owner password; passwordRoad_data repeats both. The
    // qpdf tool must be on the PATH, or the wait below fails.
    qpdf.start("qpdf", {"--encrypt", "userpw", "ownerpw", "256", "--", path("placed.pdf"), path("locked.pdf")});
    QVERIFY(qpdf.waitForFinished(30000));
    QCOMPARE(qpdf.exitCode(), 0);
    QFile damaged(path("damaged.pdf"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("%PDF-1.7\nthis is no document\n");
}

void PluginTest::identity()
{
    QCOMPARE(m_loader->getName(), QString::fromUtf8("Загрузить файл PDF"));
    QCOMPARE(m_loader->getComment(), QString::fromUtf8("Плагин позволяет загружать PDF файлы"));
    QCOMPARE(m_loader->getFiltersFile(), QStringList{QString::fromUtf8("PDF файлы (*.pdf)")});
    QCOMPARE(m_loader->getTypeFile(), QStringList{"pdf"});
    QCOMPARE(m_loader->getType(), int(TextPage));
    QVERIFY(m_loader->isEnabled());
    QVERIFY(m_loader->isLoading());
    QVERIFY(!m_loader->loadPage(1).isValid());
    QVERIFY(m_loader->getPages()->isEmpty());
}

void PluginTest::extractImages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qulonglong>("page");
    QTest::addColumn<int>("objects"); // -1: an empty result
    QTest::newRow("placed picture") << "placed.pdf" << 0ull << 1;
    QTest::newRow("page = count") << "placed.pdf" << 1ull << -1;
    // The largest 64-bit value: adding one to it wraps to 0, so a range check written as page + 1
    // <= count would let it through.
    QTest::newRow("huge page number") << "placed.pdf" << ~0ull << -1;
    QTest::newRow("scan covering the page") << "scan.pdf" << 0ull << 0;
    QTest::newRow("needs a user password") << "locked.pdf" << 0ull << -1;
    QTest::newRow("damaged") << "damaged.pdf" << 0ull << -1;
    QTest::newRow("missing") << "missing.pdf" << 0ull << -1;
}

void PluginTest::extractImages()
{
    QFETCH(QString, file);
    QFETCH(qulonglong, page);
    QFETCH(int, objects);
    ScriptedPrompts prompts;
    const QByteArray json = m_loader->extractImages(path(file), page);
    // Holds for the failing rows too: extractImages reports a failure by its empty result, not by
    // a message box.
    QVERIFY(prompts.messages.isEmpty());
    if (objects < 0) {
        QVERIFY(json.isEmpty());
        return;
    }
    const QJsonArray scene = QJsonDocument::fromJson(json).object().value("scene").toArray();
    // Checked before the first element is taken. Unreadable JSON ends up here as an empty array,
    // so a row that expects a picture fails on the size.
    QCOMPARE(scene.size(), objects);
    if (objects) {
        const QJsonObject o = scene.first().toObject();
        QCOMPARE(o.value("pos.x").toDouble(), 50.0);
        // The scene counts y downwards from the top of the page: 792 - (600 + 100) = 92.
        QCOMPARE(o.value("pos.y").toDouble(), 92.0);
        QCOMPARE(o.value("MATRIX.a").toDouble(), 200.0);
        QCOMPARE(o.value("MATRIX.d").toDouble(), 100.0);
        QCOMPARE(o.value("size.w").toInt(), 640);
    }
}

void PluginTest::extractImagesSeesAFileReplaced()
{
    // The document stays open between pages; a file written anew under the same name is read anew.
    const QString file = path("replaced.pdf");
    QVERIFY(QFile::copy(path("placed.pdf"), file));
    auto objects = [&](unsigned long long page) {
        return QJsonDocument::fromJson(m_loader->extractImages(file, page)).object().value("scene").toArray().size();
    };
    QCOMPARE(objects(0), 1);
    // The same page again, with the file unchanged, has to give the same answer before the file is
    // replaced.
    QCOMPARE(objects(0), 1);
    PdfFixture two;
    two.addGrayImage(64, 48);
    two.addPage(612, 792, "BT ET");
    two.addPage(612, 792, "q 100 0 0 80 10 10 cm /Im0 Do Q q 100 0 0 80 300 300 cm /Im0 Do Q",
                "/XObject << /Im0 3 0 R >>");
    QVERIFY(QFile::remove(file));
    two.save(file);
    // The new file has no picture on its first page and two on its second. The old document would
    // give 1 here, and 0 for page 1, which it does not have.
    QCOMPARE(objects(0), 0);
    QCOMPARE(objects(1), 2);
}

void PluginTest::loadFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message"); // kind:title:text of the one message, or empty

    // Both copies hold a valid one-page PDF, so only the suffix can make their results differ.
    QFile::copy(path("placed.pdf"), path("report.PDF"));
    QFile::copy(path("placed.pdf"), path("scan.TIFF"));
    QTest::newRow("other suffix") << path("scan.TIFF") << 0 << QString();
    QTest::newRow("upper-case suffix") << path("report.PDF") << 1 << QString();
    // The limit is tested from both sides: 1000 pages still load, while 1001 return 0 with one
    // warning.
    QTest::newRow("1000 pages") << pagesFile(1000) << 1000 << QString();
    QTest::newRow("1001 pages") << pagesFile(1001) << 0
                                << QString::fromUtf8("warning:Загрузка PDF файла:Загрузка данного файла не возможна");
    QTest::newRow("damaged, no password asked")
        << path("damaged.pdf") << 0
        << QString::fromUtf8("critical:Ошибка:Невозможно открыть файл: %1.").arg(path("damaged.pdf"));
}

void PluginTest::loadFile()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QString, message);
    ScriptedPrompts prompts;
    // A stale entry, planted so that the emptiness check below means something: loadFile must
    // clear the map in every row, even when it refuses the file.
    m_loader->getPages()->insert(7, QVariant(1));
    QCOMPARE(m_loader->loadFile(file, QSizeF(592, 842)), count);
    QVERIFY(m_loader->getPages()->isEmpty());
    QCOMPARE(m_loader->getInfo(), QString());
    QVERIFY(prompts.dialogsRun.isEmpty());
    // overrideCursor() is null only when each cursor set during loading was restored, on the
    // failing paths as well.
    QVERIFY(!QGuiApplication::overrideCursor());
    QStringList asked;
    // Flattening each message to kind:title:text lets one comparison check number, order and
    // content. The three-argument arg() fills all places in one pass, so a percent sign inside a
    // text is not expanded again.
    for (const prompt::Message &m : prompts.messages)
        asked << QString("%1:%2:%3")
                     .arg(m.kind == prompt::Kind::Warning ? "warning" : m.kind == prompt::Kind::Critical ? "critical" : "other",
                          m.title, m.text);
    QCOMPARE(asked, message.isEmpty() ? QStringList() : QStringList{message});
}

void PluginTest::passwordRoad_data()
{
    QTest::addColumn<QString>("preset");     // user password set before loadFile
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("count");

    QTest::newRow("user password") << QString() << true << "" << "userpw" << 1 << 1;
    // One correct password is enough: the owner's opens the file although the user's is wrong.
    QTest::newRow("owner password") << QString() << true << "ownerpw" << "wrong" << 1 << 1;
    // Wrong passwords are not asked for again: one dialog, then the error message and 0 pages.
    QTest::newRow("both wrong") << QString() << true << "a" << "b" << 1 << 0;
    QTest::newRow("cancelled") << QString() << false << "" << "" << 1 << 0;
    // The preset password must open the file without a dialog; should one appear, it would be
    // rejected.
    QTest::newRow("known beforehand") << "userpw" << false << "" << "" << 0 << 1;
}

void PluginTest::passwordRoad()
{
    QFETCH(QString, preset);
    QFETCH(bool, accept);
    QFETCH(QString, owner);
    QFETCH(QString, user);
    QFETCH(int, dialogs);
    QFETCH(int, count);
    // Accepted rows leave their passwords in the shared loader. Without this reset, the "userpw"
    // of the first row would open the file in the second with no dialog, where one is expected.
    m_loader->setOwnerPassword(QString());
    m_loader->setUserPassword(preset);
    ScriptedPrompts prompts;
    prompts.dialogHandler = [&](QDialog *dialog) {
        // findChild looks the fields up by object name and returns null when none matches, so
        // renaming them in the dialog breaks this handler.
        dialog->findChild<QLineEdit *>("ownerLineEdit")->setText(owner);
        dialog->findChild<QLineEdit *>("userLineEdit")->setText(user);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QCOMPARE(m_loader->loadFile(path("locked.pdf"), QSizeF()), count);
    QCOMPARE(prompts.dialogsRun.size(), dialogs);
    QVERIFY(!QGuiApplication::overrideCursor());
    if (count) {
        QVERIFY(prompts.messages.isEmpty());
    } else {
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
        QCOMPARE(prompts.messages[0].text, QString::fromUtf8("Невозможно открыть файл: %1.").arg(path("locked.pdf")));
    }
    // The loader keeps what was typed even when it did not open the file: after the "both wrong"
    // row it still returns "a" and "b".
    if (accept) {
        QCOMPARE(m_loader->getOwnerPassword(), owner);
        QCOMPARE(m_loader->getUserPassword(), user);
    }
}

void PluginTest::programExportsThePromptFacade()
{
    // The plug-in reaches the program's message boxes and password dialog through these.
    QProcess nm;
    nm.start("nm", {"-D", "-C", "--defined-only", QString(PDFEDITOR_BIN_DIR) + "/pdf-editor"});
    QVERIFY(nm.waitForFinished(30000));
    const QByteArray symbols = nm.readAllStandardOutput();
    // The leading space and the line end pin each name to a whole symbol in the demangled list, so
    // a longer name containing it does not count. If nm prints nothing, the first name already
    // fails.
    for (const char *name : {" prompt::handler()\n", " InputPasswordDialog::InputPasswordDialog(QWidget*)\n",
                             " InputPasswordDialog::getOwnerPassword()\n",
                             " InputPasswordDialog::getUserPassword()\n",
                             " InputPasswordDialog::~InputPasswordDialog()\n"})
        QVERIFY2(symbols.contains(name), name);
}

QTEST_MAIN(PluginTest)
#include "tst_plugin.moc"
