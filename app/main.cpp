#include "app/editorwidget.h"
#include "app/mainwindow.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "core/settingshandler.h"
#include "app/startup.h"
#include "core/version.h"
#include "tools/addimagedialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

namespace {

// Test-only start-up hook, read once: PDFEDITOR_TEST_SPLASH_MS shortens the splash phase,
// PDFEDITOR_TEST_GRAB=<png> grabs the shown window into that file, reports the shown document
// tab on standard output ("rows: <thumbnail rows>", "view: <x> <y> <w> <h>" of its page view in
// the grab) and then closes the window.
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
            for (EditorWidget *editor : window.findChildren<EditorWidget *>()) {
                if (!editor->isVisible())
                    continue;
                QGraphicsView *view = editor->scene()->findChild<QGraphicsView *>();
                const QRect area = view ? QRect(view->mapTo(&window, QPoint(0, 0)), view->size()) : QRect();
                QTextStream(stdout) << "rows: " << editor->pageWidget()->pageModel()->rowCount() << '\n'
                                    << "view: " << area.x() << ' ' << area.y() << ' ' << area.width() << ' '
                                    << area.height() << Qt::endl;
            }
            window.close();
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Before anything writes a temporary, and before other threads read the environment.
    const startup::InstanceFiles instanceFiles;
    QApplication app(argc, argv);
    // Translated before any translator is installed, so it always keeps this text.
    QApplication::setOrganizationName(QObject::tr("OOO \"ORVANE Group\""));
    QApplication::setApplicationName(QString::fromUtf8("ОРВАНЕ ПДФ Редактор"));
    QApplication::setApplicationVersion(QStringLiteral(PDFEDITOR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QObject::tr("The file to open."), QString());
    parser.process(app);
    // The stamp tool of every page chooses from the favourite pictures.
    AddImageDialog::installChooser();

    startup::Translators translators;
    translators.install(QLocale::system().uiLanguages(), QLocale::system().name());

    QDir programDir(QApplication::applicationDirPath());
    programDir.cdUp();
    const QString fontsDir = QDir(programDir.absolutePath() + QStringLiteral("/fonts")).absolutePath();
    qDebug() << "Load Fonts = " << fontsDir << startup::loadFonts(fontsDir);

    settings::SettingsHandler *settingsHandler = settings::SettingsHandler::instance();
    const QPixmap picture(startup::startPicture(settingsHandler->loadLevel()));

    QLabel splash;
    startup::setUpSplash(splash, picture, QApplication::desktop()->geometry());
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
