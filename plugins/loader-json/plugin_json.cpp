/*
 * Turns the pages that ownformat::read() finds in an .orvane file into page entries, each a pair
 * of size and JSON text. loadFile() first passes the shared loader check, then acts on the status
 * of the read: both failures end in loaderFails(), and only a finished read fills pages and info.
 */
#include "plugin_json.h"

#include "loadersupport.h"
#include "ownformat.h"

Plugin_Json::Plugin_Json()
{
    setupTranslator();
    registerPageMetaTypes();
    filtersFile << tr("ORVANE Files (*.orvane)");
    typeFile << "orvane";
    type = JsonPage;
    name = tr("Load Configure File");
    comment = tr("The plugin allows you to upload Configure files");
    enabled = true;
    loading = true;
}

void Plugin_Json::setupTranslator()
{
    installLoaderTranslators(this, ":/translation/plugin_json_RU.qm");
}

int Plugin_Json::loadFile(const QString &path, const QSizeF &size)
{
    Q_UNUSED(size)
    if (!loaderStartsRead(pages, info, typeFile, path))
        return 0;
    LoaderWaitCursor wait;
    // Read as the program reads the file itself: the same pages, sizes and damaged pages.
    const ownformat::File file = ownformat::read(path, loading);
    switch (file.status) {
    case ownformat::File::Status::NotOpened:
        return loaderFails(pages, info, tr("Cannot load %1: %2"), path, file.error);
    case ownformat::File::Status::NotJson:
        // Only this status reports an offset, so the user learns where parsing stopped as well as
        // why.
        return loaderFails(pages, info, tr("Cannot load %1: %2"), path,
                           tr("the file is damaged at offset %1 (%2)").arg(file.offset).arg(file.error));
    case ownformat::File::Status::Read: break;
    }
    // Pages are keyed from 0 in file order.
    for (int i = 0; i < file.pages.size(); ++i)
        pages[i] = QVariant::fromValue(JsonPagePair(file.pages.at(i).size, file.pages.at(i).json));
    info = "<table>" + QObject::tr("<tr><td>Format:</td> <td>Configure File</td></tr>")
           + QObject::tr("<tr><td>Count page:</td> <td>%1</td></tr>").arg(file.count) + "</table>";
    return file.count;
}
