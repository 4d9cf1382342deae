// Includes run down the layers: a folder never includes one above it, and the plug-ins see only
// their shared headers (plus the two program classes they bind by symbol at run time). The
// PDF kits are named in one folder each.
#include <QDir>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Higher numbers sit higher; a folder may include its own level and those below.
int levelOf(const QString &folder)
{
    // Two folders share a level where either may include the other: tools and operations are both
    // 5, so neither is above its neighbour. A plug-in's own folder, such as plugins/loader-pdf,
    // has no entry, because violation() settles plug-ins before it asks for levels.
    static const QHash<QString, int> levels{
        {"core", 0}, {"plugins/common", 0},
        {"scene", 1}, {"scanning", 1},
        {"pdfreader", 2}, {"recognition", 2},
        {"document", 3},
        {"view", 4},
        {"tools", 5}, {"operations", 5}, {"signature", 5}, {"sysinfo", 5},
        {"app", 6},
        {"bench", 7},
    };
    // The -1 for an unlisted folder is a marker and not a lowest layer: violation() applies no
    // layer rule when either side has it, so a new top-level folder goes unchecked until it gets a
    // level.
    return levels.value(folder, -1);
}

// The program headers a plug-in may name: what it binds in the host by symbol name.
const QStringList kPluginHostHeaders{"core/prompt.h", "view/inputpassworddialog.h"};

// The folder (as levelOf knows it) of a source file given relative to the tree's root.
QString folderOf(const QString &file)
{
    // Plug-ins are told apart by their second path part: "plugins/loader-pdf/a.cpp" gives
    // "plugins/loader-pdf", while everything below plugins/common/ gives the one shared name.
    if (file.startsWith("plugins/"))
        return file.startsWith("plugins/common/") ? "plugins/common" : file.section('/', 0, 1);
    return file.section('/', 0, 0);
}

// The kits' headers and the one folder that may name each: Poppler lives behind the reader,
// MuPDF inside the PDF plug-in.
QString kitOf(const QString &include)
{
    // MuPDF is recognised by its prefix alone, so this answer does not depend on what is
    // installed.
    if (include.startsWith("mupdf/"))
        return "plugins/loader-pdf";
    // These prefixes settle "goo/GooString.h" without looking at the disk, unlike the bare names
    // below.
    static const QStringList popplerFolders{"goo/", "splash/", "fofi/", "poppler/"};
    for (const QString &folder : popplerFolders)
        if (include.startsWith(folder))
            return "pdfreader";
    // A bare name such as "PDFDoc.h" says nothing of its kit, so the installed Poppler headers are
    // consulted. The rows of kits_data() that refuse a bare Poppler header therefore need those
    // headers at this path.
    if (!include.contains('/') && QFileInfo::exists("/usr/include/poppler/" + include))
        return "pdfreader";
    // Empty means that the header belongs to neither kit, and kitViolation() then lets it through.
    return QString();
}

// The document's side (the model) holds no widget, dialog or message: it asks through callbacks.
bool windowless(const QString &file)
{
    return folderOf(file) == "document";
}

// Why the angle-bracket include is not allowed in that file, or empty when it is.
QString kitViolation(const QString &file, const QString &include)
{
    // Qt keeps one header per class in its module's folder, so a file of that name under QtWidgets
    // marks a widget class. QProgressDialog is found there; QPixmap belongs to QtGui and is not.
    static const QString widgets = QLibraryInfo::location(QLibraryInfo::HeadersPath) + "/QtWidgets/";
    if (windowless(file) && QFileInfo::exists(widgets + include))
        return QString("%1 includes %2: the document's side has no widgets").arg(file, include);
    // For bench/a.cpp and "PDFDoc.h" the home is "pdfreader" and the folder is "bench", so the
    // message is returned. The same header from pdfreader/a.cpp passes.
    const QString home = kitOf(include);
    if (home.isEmpty() || folderOf(file) == home)
        return QString();
    return QString("%1 includes %2, which only %3/ may use").arg(file, include, home);
}

// Why the include is not allowed in that file, or empty when it is.
QString violation(const QString &file, const QString &include, const QDir &root)
{
    // The checks run from special to general: first the include is resolved to a folder, then come
    // the document's own bans, then the plug-in rule, and the comparison of levels is last. The
    // two middle steps decide cases that the levels alone would answer differently.
    const QString from = folderOf(file);
    QString target;
    if (include.contains('/')) {
        // An include with a slash is read as relative to the tree's root, so it can go through
        // folderOf() just like a file path.
        target = folderOf(include);
    } else if (QFileInfo::exists(root.filePath("plugins/common/" + include))
               && !QFileInfo::exists(root.filePath(QFileInfo(file).path() + '/' + include))) {
        // A bare name counts as shared only if plugins/common has it and the including file's
        // folder does not; a header beside the file takes precedence, as it does for the compiler
        // with quoted includes.
        target = "plugins/common";
    } else {
        // Generated forms have no folder to compare, so the document's ban on them has to be
        // tested here, before bare names are let through.
        if (windowless(file) && include.startsWith("ui_"))
            return QString("%1 includes %2: the document's side has no forms").arg(file, include);
        return QString(); // beside the file, or generated (ui_*.h)
    }
    // Both headers are in core, level 0, which the document at level 3 could otherwise include.
    // This has to come before the level check, which would allow them.
    if (windowless(file) && (include == "core/prompt.h" || include == "core/filedialogs.h"))
        return QString("%1 includes %2: the document's side asks nothing itself").arg(file, include);
    // Plug-ins get a list of permitted targets instead of a level: core/settingshandler.h is
    // refused although core is the lowest layer. The folder plugins/common is left out here and
    // follows the levels like any program folder.
    if (from.startsWith("plugins/") && from != "plugins/common") {
        if (target == "plugins/common" || target == from || kPluginHostHeaders.contains(include))
            return QString();
        return QString("%1 includes %2: a plug-in sees only plugins/common").arg(file, include);
    }
    const int own = levelOf(from);
    const int theirs = levelOf(target);
    // With no level on one side there is nothing to compare, so the include is let through.
    if (own < 0 || theirs < 0)
        return QString();
    // Only a strictly higher target is refused. From scene (1) to app (6) fails; from view (4) to
    // document (3) passes.
    if (theirs > own)
        return QString("%1 includes %2, a layer above its own").arg(file, include);
    return QString();
}

// Applies both rules to the real sources and gathers one message for each offending include, so a
// file can appear several times.
QStringList violationsIn(const QDir &root)
{
    // MultilineOption lets ^ match at the start of each line; without it only an include at the
    // very start of a file would be found. A commented-out "// #include" does not match, as only
    // blanks may stand before the #.
    static const QRegularExpression includeLine("^\\s*#\\s*include\\s*\"([^\"]+)\"",
                                                QRegularExpression::MultilineOption);
    static const QRegularExpression kitLine("^\\s*#\\s*include\\s*<([^>]+)>", QRegularExpression::MultilineOption);
    QStringList found;
    // Only these folders are walked, so a new top-level folder has to be added here as well as in
    // levelOf().
    const QStringList folders{"core", "scene", "scanning", "pdfreader", "recognition", "document", "view", "tools", "operations",
                              "signature", "sysinfo", "app", "plugins", "bench"};
    for (const QString &folder : folders) {
        QDirIterator it(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile source(path);
            // A file that cannot be opened adds no message, so it cannot make the test fail.
            if (!source.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(source.readAll());
            auto matches = includeLine.globalMatch(text);
            while (matches.hasNext()) {
                // The path must be made relative to the root first, because folderOf() takes the
                // folder from its first parts.
                const QString why = violation(root.relativeFilePath(path), matches.next().captured(1), root);
                if (!why.isEmpty())
                    found << why;
            }
            auto kits = kitLine.globalMatch(text);
            while (kits.hasNext()) {
                const QString why = kitViolation(root.relativeFilePath(path), kits.next().captured(1));
                if (!why.isEmpty())
                    found << why;
            }
        }
    }
    return found;
}

} // namespace

// The two table-driven tests try the rules on invented file names, and the last test applies the
// same functions to the source tree. A wrong rule thus shows up apart from a wrong include.
class TestLayering : public QObject {
    Q_OBJECT
private slots:
    // The including files need not exist, since only their folder matters. Resolving a bare
    // include does look into the real tree, at plugins/common and beside the file.
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("scene to core") << "scene/a.cpp" << "core/prompt.h" << true;
        QTest::newRow("scene to app") << "scene/a.cpp" << "app/mainwindow.h" << false;
        QTest::newRow("scene to document") << "scene/a.cpp" << "pdfreader/xpdfparser.h" << false;
        QTest::newRow("document to scene") << "document/a.cpp" << "scene/textitem.h" << true;
        QTest::newRow("document to tools") << "document/a.cpp" << "tools/x.h" << false;
        QTest::newRow("document to view") << "document/a.cpp" << "view/scene.h" << false;
        QTest::newRow("view to document") << "view/a.cpp" << "document/document.h" << true;
        // This row and the next name the same header: the document is refused by its own ban,
        // while view passes on levels.
        QTest::newRow("document to the prompts") << "document/a.cpp" << "core/prompt.h" << false;
        QTest::newRow("view to the prompts") << "view/a.cpp" << "core/prompt.h" << true;
        QTest::newRow("tools to view") << "tools/a.cpp" << "view/listview.h" << true;
        QTest::newRow("core to scene") << "core/a.cpp" << "scene/textitem.h" << false;
        QTest::newRow("app to anything") << "app/a.cpp" << "operations/x.h" << true;
        QTest::newRow("shared header by name") << "scene/a.cpp" << "loaderpages.h" << true;
        QTest::newRow("plug-in to shared") << "plugins/loader-pdf/a.cpp" << "plugins/common/loaderpages.h" << true;
        // The header has no slash, so it is taken as standing beside the file and accepted.
        QTest::newRow("plug-in to own") << "plugins/loader-pdf/a.cpp" << "pdfengine.h" << true;
        QTest::newRow("plug-in to host dialog") << "plugins/loader-pdf/a.h" << "view/inputpassworddialog.h" << true;
        QTest::newRow("plug-in to scene") << "plugins/loader-json/a.cpp" << "scene/itemjson.h" << false;
        QTest::newRow("plug-in to core") << "plugins/loader-tiff/a.cpp" << "core/settingshandler.h" << false;
        QTest::newRow("plug-in to another") << "plugins/loader-tiff/a.cpp" << "plugins/loader-pdf/pdfengine.h" << false;
    }
    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        // An empty message means allowed, so emptiness is compared directly with the expected
        // flag.
        QCOMPARE(violation(file, include, QDir(PDFEDITOR_SOURCE_DIR)).isEmpty(), allowed);
    }

    // The rows cover each way of recognising a kit: by prefix, by a lookup among the installed
    // headers, and by the widget check that applies to the document only.
    void kits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("reader to Poppler") << "pdfreader/a.cpp" << "PDFDoc.h" << true;
        QTest::newRow("reader to Poppler's goo") << "pdfreader/a.cpp" << "goo/GooString.h" << true;
        QTest::newRow("document to Poppler") << "document/a.cpp" << "TextOutputDev.h" << false;
        QTest::newRow("document to a widget") << "document/a.cpp" << "QProgressDialog" << false;
        QTest::newRow("document to a picture") << "document/a.cpp" << "QPixmap" << true;
        QTest::newRow("view to a widget") << "view/a.cpp" << "QProgressDialog" << true;
        QTest::newRow("bench to Poppler") << "bench/a.cpp" << "PDFDoc.h" << false;
        QTest::newRow("bench to Qt") << "bench/a.cpp" << "QApplication" << true;
        QTest::newRow("plug-in to MuPDF") << "plugins/loader-pdf/a.cpp" << "mupdf/fitz.h" << true;
        QTest::newRow("reader to MuPDF") << "pdfreader/a.cpp" << "mupdf/fitz.h" << false;
        // The PDF plug-in may name MuPDF, but that gives it no right to Poppler, whose home is
        // pdfreader.
        QTest::newRow("plug-in to Poppler") << "plugins/loader-pdf/a.cpp" << "splash/SplashBitmap.h" << false;
    }
    void kits()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        QCOMPARE(kitViolation(file, include).isEmpty(), allowed);
    }

    void treeFollowsTheLayers()
    {
        const QStringList found = violationsIn(QDir(PDFEDITOR_SOURCE_DIR));
        // The messages are joined so that a failing run shows all offending includes at once.
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
