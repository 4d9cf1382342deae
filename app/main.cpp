#include "app/mainwindow.h"
#include "app/settingshandler.h"
#include "app/startup.h"

#include <QApplication>
#include <QBitmap>
#include <QCommandLineParser>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QTranslator>

namespace {

// Test-only start-up hook, read once: PDFEDITOR_TEST_SPLASH_MS shortens the splash phase,
// PDFEDITOR_TEST_GRAB=<png> grabs the shown window into that file and then closes it.
struct TestHook {
    int splashMs = 2000;
    QString grabFile;

    TestHook()
    {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("PDFEDITOR_TEST_SPLASH_MS", &ok);
        if (ok && ms >= 0)
            splashMs = ms;
        grabFile = qEnvironmentVariable("PDFEDITOR_TEST_GRAB");
    }

    void afterShown(MainWindow &window) const
    {
        if (grabFile.isEmpty())
            return;
        QTimer::singleShot(300, &window, [this, &window] {
            window.grab().save(grabFile, "PNG");
            window.close();
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication app(argc, argv);
    // Translated before any translator is installed, so it always keeps this text.
    QApplication::setOrganizationName(QObject::tr("OOO \"ORVANE Group\""));
    QApplication::setApplicationName(QString::fromUtf8("ОРВАНЕ ПДФ Редактор"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.12-12"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QObject::tr("The file to open."), QString());
    parser.process(app);

    QTranslator programTranslator;
    QTranslator scannerTranslator;
    QTranslator qtRussianTranslator;
    QTranslator qtLocaleTranslator;
    if (!startup::loadProgramTranslation(programTranslator, QLocale::system().uiLanguages()).isEmpty())
        QApplication::installTranslator(&programTranslator);
    scannerTranslator.load(QStringLiteral(":/transfer/scannerselectdialog_ru_RU.qm"));
    QApplication::installTranslator(&scannerTranslator);
    qtRussianTranslator.load(QStringLiteral(":/transfer/qtbase_ru.qm"));
    QApplication::installTranslator(&qtRussianTranslator);
    qtLocaleTranslator.load(QStringLiteral("qt_") + QLocale::system().name(),
                            QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QApplication::installTranslator(&qtLocaleTranslator);

    QDir programDir(QApplication::applicationDirPath());
    programDir.cdUp();
    const QString fontsDir = QDir(programDir.absolutePath() + QStringLiteral("/fonts")).absolutePath();
    qDebug() << "Load Fonts = " << fontsDir << startup::loadFonts(fontsDir);

    settings::SettingsHandler *settingsHandler = settings::SettingsHandler::instance();
    const QPixmap picture(startup::startPicture(settingsHandler->loadLevel()));

    QLabel splash;
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setScaledContents(true);
    splash.setPixmap(picture);
    if (!picture.isNull())
        splash.setMask(picture.mask());
    const QRect desktop = QApplication::desktop()->geometry();
    splash.move((desktop.width() - picture.width()) / 2, (desktop.height() - picture.height()) / 2);
    QApplication::processEvents();

    const TestHook hook;
    MainWindow window;

    const QStringList positional = parser.positionalArguments();
    // Stored in the workspace and the recent files, so it must not depend on the start directory.
    const QString file = positional.isEmpty() ? QString() : QFileInfo(positional.first()).absoluteFilePath();

    if (!file.isEmpty()) {
        splash.hide();
        window.restoreWorkspace();
        window.openFile(file);
        window.show();
        hook.afterShown(window);
        window.showMissingFiles();
    } else {
        splash.show();
        QApplication::processEvents();
        QTimer::singleShot(hook.splashMs, &window, [&] {
            splash.hide();
            window.restoreWorkspace();
            window.show();
            hook.afterShown(window);
            window.showMissingFiles();
        });
    }
    return app.exec();
}
