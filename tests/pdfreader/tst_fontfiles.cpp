// Instances exporting embedded fonts at the same moment never replace each other's files.
#include "fontfixture.h"
#include "pdfreader/xpdfparser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

QJsonArray itemsOf(XpdfParser &reader)
{
    return QJsonDocument::fromJson(reader.getPageObject(1)).object().value(QStringLiteral("scene")).toArray();
}

QString fontsDir()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/fonts");
}

// One instance of the exporting race, run as a child process: it opens the PDF, waits until
// the start file exists, makes the page's items and prints the family of the first.
int exportInChild(const QString &pdf, const QString &start)
{
    XpdfParser reader(pdf, QString(), QString());
    printf("ready\n");
    fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(start) && !waited.hasExpired(30000))
        QThread::usleep(200);
    const QJsonArray items = itemsOf(reader);
    printf("%s\n", qPrintable(items.at(0).toObject().value(QStringLiteral("font-family")).toString()));
    return items.isEmpty() ? 1 : 0;
}

} // namespace

class TestFontFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void instancesExportingAtOnceNeverShareAFile()
    {
        // Eight instances export eight programs under one object number and name at the same
        // moment, five times over: each keeps a file, and a family, of its own.
        const int instances = 8;
        QStringList pdfs;
        for (int i = 0; i < instances; ++i)
            pdfs << fixtures::write(m_dir.filePath(QString("instance%1.pdf").arg(i)),
                                    fontfixture::pdf(fontfixture::trueType(2000, 300 + i),
                                                     fontfixture::Embedding::TrueType, "AB"));
        for (int round = 0; round < 5; ++round) {
            QDir(fontsDir()).removeRecursively();
            const QString start = m_dir.filePath(QString("start%1").arg(round));
            std::vector<std::unique_ptr<QProcess>> children;
            for (const QString &pdf : pdfs) {
                children.push_back(std::make_unique<QProcess>());
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("FONTFILES_CHILD_PDF", pdf);
                env.insert("FONTFILES_CHILD_START", start);
                children.back()->setProcessEnvironment(env);
                children.back()->start(QCoreApplication::applicationFilePath(), QStringList());
                QVERIFY(children.back()->waitForStarted());
            }
            for (auto &child : children) // every child has opened its PDF and waits
                while (!child->canReadLine())
                    QVERIFY(child->waitForReadyRead(60000));
            QVERIFY(!fixtures::write(start, "go").isEmpty());
            QStringList families;
            for (auto &child : children) {
                QVERIFY(child->waitForFinished(60000));
                QCOMPARE(child->exitCode(), 0);
                families << QString::fromUtf8(child->readAllStandardOutput()).section('\n', 1).trimmed();
            }
            QCOMPARE(QSet<QString>(families.cbegin(), families.cend()).size(), instances);
            QStringList files = QDir(fontsDir()).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(files.size(), instances);
            for (const QString &family : families)
                QVERIFY2(files.contains(family + ".ttf"), qPrintable(family));
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("FONTFILES_CHILD_PDF"))
        return exportInChild(qEnvironmentVariable("FONTFILES_CHILD_PDF"), qEnvironmentVariable("FONTFILES_CHILD_START"));
    TestFontFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontfiles.moc"
