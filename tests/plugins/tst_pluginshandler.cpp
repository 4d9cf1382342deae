/*
 * Checks how PluginsHandler turns a folder of plug-in libraries into a registry that finds loaders
 * by file suffix. Most tests build their own registry, either over small test plug-ins with known
 * suffixes or over the real ones, and then ask it for loaders and file filters. Page loaders and
 * PDF loaders sit in separate maps, so a suffix may be known to one and not to the other. The last
 * test captures Qt's warnings while a registry is built, to see which files it tried and in which
 * language it reported a failure.
 */
#include "app/startup.h"
#include "core/pluginshandler.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString testPluginDir = PDFEDITOR_BUILD_DIR "/tests/plugins/testplugins";

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Messages of other types are dropped while this handler is installed, so it should stay in
    // place only briefly.
    if (type == QtWarningMsg)
        g_warnings << text;
}

bool hasCyrillic(const QString &text)
{
    // The range is the basic Cyrillic block, U+0400 to U+04FF. One such letter is enough.
    for (const QChar c : text)
        if (c.unicode() >= 0x400 && c.unicode() < 0x500)
            return true;
    return false;
}

// The loaders are told apart by name. A suffix without a loader gives an empty string, which is
// how the data rows mark it.
QString loaderName(const PluginsHandler &registry, const QString &suffix)
{
    LoaderPages *loader = registry.getLoaderPages(suffix);
    return loader ? loader->getName() : QString();
}
} // namespace

class TestPluginsHandler : public QObject {
    Q_OBJECT

private slots:
    void suffixMapsToLoader_data();
    void suffixMapsToLoader();
    void pdfLoaderOnlyInPdfMap();
    void filtersMergedWithoutDuplicates();
    void missingFolderGivesEmptyRegistry();
    void everyPageTypeCrossesTheBoundary();
    void realPluginsReportSuffixesAndFilters_data();
    void realPluginsReportSuffixesAndFilters();
    void realFiltersInSuffixOrder();
    void instanceUsesPluginsBesideProgram();
    void onlyLibrariesAreTriedAndWarnedInTheShownLanguage_data();
    void onlyLibrariesAreTriedAndWarnedInTheShownLanguage();
};

void TestPluginsHandler::suffixMapsToLoader_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("loader");
    QTest::newRow("own suffix") << "aaa" << "alpha";
    QTest::newRow("own suffix in capitals") << "AAA" << "alpha";
    // Both loaders claim this suffix and the later file wins. By character code "B" (66) would
    // sort before "a" (97) and alpha would be last, so Beta winning depends on an order that
    // ignores case.
    QTest::newRow("shared: later file ignoring case") << "shared" << "Beta";
    QTest::newRow("shared in mixed case") << "ShArEd" << "Beta";
    QTest::newRow("second loader") << "bbb" << "Beta";
    // A loader for pdf exists in the same folder, but this lookup must not find it;
    // pdfLoaderOnlyInPdfMap covers the other map.
    QTest::newRow("pdf is not a page loader") << "pdf" << QString();
    QTest::newRow("unknown suffix") << "zzz" << QString();
    QTest::newRow("empty suffix") << "" << QString();
}

void TestPluginsHandler::suffixMapsToLoader()
{
    QFETCH(QString, suffix);
    QFETCH(QString, loader);
    const PluginsHandler registry(testPluginDir);
    // The yes-or-no query and the lookup below must agree, including for an unknown or empty
    // suffix, where the lookup returns null.
    QCOMPARE(registry.hasLoaderPages(suffix), !loader.isEmpty());
    QCOMPARE(loaderName(registry, suffix), loader);
    QVERIFY(!registry.hasComparePages(suffix));
}

void TestPluginsHandler::pdfLoaderOnlyInPdfMap()
{
    const PluginsHandler registry(testPluginDir);
    for (const QString &suffix : {QString("pdf"), QString("PDF")}) {
        QVERIFY(registry.hasLoaderPagesPDF(suffix));
        QVERIFY(registry.getLoaderPagesPDF(suffix));
        QCOMPARE(registry.getLoaderPagesPDF(suffix)->getName(), QString("pdfkind"));
    }
    QVERIFY(!registry.hasLoaderPagesPDF("aaa"));
    QVERIFY(!registry.getLoaderPagesPDF("aaa"));
}

void TestPluginsHandler::filtersMergedWithoutDuplicates()
{
    const PluginsHandler registry(testPluginDir);
    // The expected order is that of the files, then of each loader's own list. The shared filter
    // comes from both loaders and stays at its first place, before Beta's own.
    QCOMPARE(registry.getFiltersFile(),
             QStringList({"A Files (*.aaa)", "Shared Files (*.shared)", "B Files (*.bbb)"}));
}

void TestPluginsHandler::missingFolderGivesEmptyRegistry()
{
    QTemporaryDir dir;
    // The temporary folder is new and empty, so this subfolder does not exist. Building the
    // registry must still work and leave its maps empty.
    const PluginsHandler registry(dir.filePath("plugins"));
    QVERIFY(!registry.hasLoaderPages("aaa"));
    QVERIFY(!registry.hasLoaderPagesPDF("pdf"));
    QVERIFY(registry.getFiltersFile().isEmpty());
}

void TestPluginsHandler::everyPageTypeCrossesTheBoundary()
{
    registerPageMetaTypes();
    const PluginsHandler registry(testPluginDir);
    LoaderPages *loader = registry.getLoaderPages("aaa");
    QVERIFY(loader);
    // The test loader makes one page of each type, and the type's value serves as the page's key,
    // which is why the lookups below use the enumerators.
    QCOMPARE(loader->loadFile("/some/file.aaa", QSizeF(100, 200)), 4);
    const QMap<int, QVariant> pages = *loader->getPages();
    // Cleared before the pages are looked at: the copied map has to own its values and not depend
    // on the loader's.
    loader->clearPages();
    QVERIFY(loader->getPages()->isEmpty());

    QCOMPARE(pages.value(TextPage).toString(), QString("text of /some/file.aaa"));
    const QImage image = pages.value(ImagePage).value<QImage>();
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));

    const QVariant json = pages.value(JsonPage);
    // The value is made inside the plug-in and read here, so both sides must know the type by the
    // same name for the conversion to work.
    QCOMPARE(QMetaType::typeName(json.userType()), "QPair<QSizeF,QByteArray>");
    QVERIFY(json.canConvert<JsonPagePair>());
    const JsonPagePair pair = json.value<JsonPagePair>();
    QCOMPARE(pair.first, QSizeF(100, 200));
    QCOMPARE(pair.second, QByteArray("{\"scene\": []}"));

    const QVariant pdf = pages.value(PdfPage);
    QCOMPARE(QMetaType::typeName(pdf.userType()), "std::shared_ptr<PdfPageBase>");
    const auto base = pdf.value<std::shared_ptr<PdfPageBase>>();
    // The items must arrive with the page and the thumbnail must be null, so an unset pointer is
    // carried over as unset.
    QVERIFY(base && base->items && !base->thumbnail);
    QCOMPARE(*base->items, QByteArray("items"));

    // An unknown page gives an invalid variant, and asking for it must not leave an entry behind
    // in the page map.
    QVERIFY(!loader->loadPage(99).isValid());
    QVERIFY(!loader->getPages()->contains(99));
}

void TestPluginsHandler::realPluginsReportSuffixesAndFilters_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("filters");
    const QStringList image = {"BMP файлы (*.bmp)", "GIF файлы (*.gif)", "JPEG файлы (*.jpeg)",
                               "JPG файлы (*.jpg)",  "PBM файлы (*.pbm)", "PGM файлы (*.pgm)",
                               "PNG файлы (*.png)",  "PPM файлы (*.ppm)", "SVG файлы (*.svg)",
                               "XBM файлы (*.xbm)",  "XPM файлы (*.xpm)"};
    // One plug-in serves these suffixes, so each row expects its full filter list. The entry in
    // capitals repeats a suffix to show that the lookup ignores case.
    for (const char *suffix : {"bmp", "gif", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "svg", "xbm", "xpm", "JPG"})
        QTest::newRow(suffix) << suffix << "Загрузить файл изображений" << int(ImagePage) << image;
    for (const char *suffix : {"orvane", "ORVANE"})
        QTest::newRow(suffix) << suffix << "Загрузить файл конфигурации" << int(JsonPage)
                              << QStringList{"ORVANE файлы (*.orvane)"};
    for (const char *suffix : {"tif", "tiff", "TIF"})
        QTest::newRow(suffix) << suffix << "Загрузить файл Tiff" << int(ImagePage)
                              << QStringList{"TIFF файлы (*.tif *.tiff)"};
}

void TestPluginsHandler::realPluginsReportSuffixesAndFilters()
{
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QStringList, filters);
    const PluginsHandler registry(PDFEDITOR_PLUGIN_DIR);
    LoaderPages *loader = registry.getLoaderPages(suffix);
    QVERIFY(loader);
    QCOMPARE(loader->getName(), name);
    QCOMPARE(loader->getType(), type);
    QCOMPARE(loader->getFiltersFile(), filters);
    // Loaders list their suffixes in lower case, so the rows in capitals are lowered before the
    // comparison.
    QVERIFY(loader->getTypeFile().contains(suffix.toLower()));
    QVERIFY(loader->isEnabled());
    QVERIFY(!loader->getComment().isEmpty());
}

void TestPluginsHandler::realFiltersInSuffixOrder()
{
    const PluginsHandler registry(PDFEDITOR_PLUGIN_DIR);
    const QStringList filters = registry.getFiltersFile();
    // Eleven filters from the image loader, then one each for orvane and TIFF: 11 + 1 + 1 = 13.
    // That puts the last image filter at index 10 and the others at 11 and 12.
    QCOMPARE(filters.size(), 13);
    QCOMPARE(filters.first(), QString("BMP файлы (*.bmp)"));
    QCOMPARE(filters.at(10), QString("XPM файлы (*.xpm)"));
    QCOMPARE(filters.at(11), QString("ORVANE файлы (*.orvane)"));
    QCOMPARE(filters.at(12), QString("TIFF файлы (*.tif *.tiff)"));
    // The PDF plug-in is reached only as a PDF loader.
    QVERIFY(!registry.hasLoaderPages("pdf"));
    QVERIFY(registry.hasLoaderPagesPDF("pdf"));
}

void TestPluginsHandler::instanceUsesPluginsBesideProgram()
{
    // The tests live in <build>/tests, so "plugins" beside their folder is <build>/plugins.
    PluginsHandler *registry = PluginsHandler::instance();
    // A second call returns the same object, so the plug-ins found by the first are shared by
    // later callers.
    QCOMPARE(PluginsHandler::instance(), registry);
    QVERIFY(registry->hasLoaderPages("orvane"));
    QVERIFY(registry->hasLoaderPages("png"));
}

void TestPluginsHandler::onlyLibrariesAreTriedAndWarnedInTheShownLanguage_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("russian");
    QTest::newRow("english interface") << QStringList{"en-US"} << "Plug-in not loaded: " << false;
    QTest::newRow("russian interface") << QStringList{"ru-RU"} << QString::fromUtf8("Модуль не загружен: ") << true;
}

void TestPluginsHandler::onlyLibrariesAreTriedAndWarnedInTheShownLanguage()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, prefix);
    QFETCH(bool, russian);
    // What a build tree's plug-ins folder holds besides the plug-ins.
    QTemporaryDir dir;
    // One good plug-in is put in, so that the check of its name shows loading goes on in spite of
    // the broken file.
    QVERIFY(QFile::copy(testPluginDir + "/libtestloader_alpha.so", dir.filePath("libtestloader_alpha.so")));
    // The three files have the same useless content and differ only in name, so the name alone
    // decides which of them is tried.
    for (const char *name : {"Makefile", "cmake_install.cmake", "broken.so"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# not a plug-in\n");
    }
    startup::Translators translators;
    // Installed before the registry is built, because the warning text is made during
    // construction. The translators object stays in scope until the checks are done.
    translators.install(languages, "C");
    // The list outlives a data row, so warnings of the previous language have to go before the
    // count is taken.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    const PluginsHandler registry(dir.path());
    // The earlier handler is put back before the first check, so that a failing check cannot leave
    // this one installed for later tests.
    qInstallMessageHandler(previous);
    QCOMPARE(loaderName(registry, "aaa"), QString("alpha"));
    // Exactly one warning: broken.so was tried and failed, while the Makefile and the cmake file
    // were passed over in silence.
    QCOMPARE(g_warnings.size(), 1);
    const QString warning = g_warnings.first();
    QVERIFY2(warning.startsWith(prefix) && warning.contains("broken.so"), qPrintable(warning));
    // Qt's own part of the message (the loader's reason) follows the same language.
    QCOMPARE(hasCyrillic(warning.mid(prefix.size())), russian);
}

QTEST_MAIN(TestPluginsHandler)
#include "tst_pluginshandler.moc"
