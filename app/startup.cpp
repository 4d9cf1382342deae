/*
 * Claims the instance's files, gathers fonts, chooses translations and prepares the splash window.
 * InstanceFiles ties a claim to a clean-up thread and joins that thread before the claim goes.
 * loadFonts() collects paths through a recursive walk and hands them over in one call.
 * Translators::install() lets the locale name from loadProgramTranslation() decide which Qt texts
 * join the program's own. startPicture() only yields a path, while setUpSplash() takes a picture
 * that is already loaded.
 */
#include "app/startup.h"

#include "core/atomicfile.h"
#include "core/fontset.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTranslator>

namespace startup {

namespace {

unsigned loadFontsBelow(const QString &dir, QSet<QString> &visited, QStringList &files)
{
    unsigned count = 0;
    const QStringList subDirs = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : subDirs) {
        const QString path = dir + QLatin1Char('/') + name + QLatin1Char('/');
        const QFileInfo info(path);
        if (!info.exists() || !info.isReadable())
            continue;
        // A linked directory is walked once, so a link loop cannot recurse for ever.
        const QString canonical = info.canonicalFilePath();
        if (visited.contains(canonical))
            continue;
        visited.insert(canonical);
        const QDir sub(path);
        const QFileInfoList fonts = sub.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.pfb")},
                                                      QDir::Files, QDir::Unsorted);
        for (const QFileInfo &font : fonts) {
            files.append(font.absoluteFilePath());
            ++count;
        }
        // The deeper call's count is added, so the sum matches the number of paths appended to
        // files.
        count += loadFontsBelow(sub.absolutePath(), visited, files);
    }
    return count;
}

} // namespace

InstanceFiles::InstanceFiles(const QString &registry) : m_claim(registry, QDir::tempPath())
{
    instancefiles::setTestStops(qEnvironmentVariable("PDFEDITOR_TEST_KILL_AT"),
                                qEnvironmentVariable("PDFEDITOR_TEST_HOLD_AT"));
    if (qEnvironmentVariableIntValue("PDFEDITOR_TEST_NAMED_TEMPORARIES") == 1)
        setUnnamedTemporaries(false);
    // Started last, after the test settings above are made, so they do not change while the thread
    // runs. The path is captured by value because the caller's string may be gone before the
    // thread ends.
    m_cleanUp = std::thread([registry] { instancefiles::removeOrphans(registry); });
}

InstanceFiles::~InstanceFiles()
{
    // Destroying a std::thread that is still joinable would end the program.
    m_cleanUp.join();
}

unsigned loadFonts(const QString &dir)
{
    QSet<QString> visited;
    // The starting directory counts as visited too, so a link back to it is skipped.
    visited.insert(QFileInfo(dir).canonicalFilePath());
    QStringList files;
    const unsigned count = loadFontsBelow(dir, visited, files);
    fontset::addApplicationFonts(files);
    return count;
}

QString loadProgramTranslation(QTranslator &translator, const QStringList &uiLanguages)
{
    for (const QString &language : uiLanguages) {
        // QLocale completes a bare language: "ru" becomes "ru_RU". QTranslator::load() also tries
        // shorter names, such as "editor_ru", so the name returned is the one asked for, not
        // always that of the file found.
        const QString name = QLocale(language).name();
        if (translator.load(QStringLiteral("editor_") + name, QStringLiteral(":/transfer/")))
            return name;
    }
    return QString();
}

void Translators::install(const QStringList &uiLanguages, const QString &localeName)
{
    const QString shown = loadProgramTranslation(program, uiLanguages);
    // The application keeps only a pointer, so this struct must live as long as its texts are
    // wanted.
    if (!shown.isEmpty())
        QCoreApplication::installTranslator(&program);
    // The scanner dialog and Qt's own buttons and dialogs speak the language the program shows:
    // Russian with the Russian interface, the system locale's otherwise, never a mix of the two.
    if (shown.startsWith(QLatin1String("ru"))) {
        scanner.load(QStringLiteral(":/transfer/scannerselectdialog_ru_RU.qm"));
        QCoreApplication::installTranslator(&scanner);
        qtRussian.load(QStringLiteral(":/transfer/qtbase_ru.qm"));
        QCoreApplication::installTranslator(&qtRussian);
    } else {
        qtLocale.load(QStringLiteral("qt_") + localeName, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        QCoreApplication::installTranslator(&qtLocale);
    }
}

void setUpSplash(QLabel &splash, const QPixmap &picture, const QRect &desktop)
{
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setScaledContents(true);
    splash.setPixmap(picture);
    if (!picture.isNull())
        splash.setMask(picture.mask());
    // A 600 x 400 picture on a 1920 x 1080 desktop goes to (660, 340).
    splash.move((desktop.width() - picture.width()) / 2, (desktop.height() - picture.height()) / 2);
}

QString startPicture(int loadLevel, const QString &installedEditor, const QString &installedViewer)
{
    if (loadLevel != 0)
        return QFileInfo::exists(installedEditor) ? installedEditor
                                                  : QStringLiteral(":/images/images/PDF-Kantoril.png");
    return QFileInfo::exists(installedViewer) ? installedViewer : QStringLiteral(":/images/images/Viewer.png");
}

} // namespace startup
