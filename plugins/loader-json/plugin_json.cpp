#include "plugin_json.h"

#include "loadersupport.h"
#include "pageitemformat.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>


namespace {

// The size a background picture declares in its header, or an invalid size when it declares
// none or one beyond the picture limits (the page scene will not show such a picture either).
QSize backgroundPictureSize(const QString &base64)
{
    // Decoded as the background item decodes it: characters outside Base64 are passed over.
    const QByteArray decoded = QByteArray::fromBase64(base64.toLatin1());
    if (decoded.isEmpty())
        return QSize();
    QBuffer buffer;
    buffer.setData(decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = picturelimits::declaredSize(reader);
    return picturelimits::sizeAllowed(size) ? size : QSize();
}

QSizeF pageSizeOf(const QByteArray &pageJson)
{
    const QJsonObject page = QJsonDocument::fromJson(pageJson).object();
    QSizeF size = pagejson::storedSceneSize(page);
    if (size.isEmpty())
        size = QSizeF(592, 842);
    for (const QJsonValue &entry : page.value(pagekey::Scene).toArray()) {
        const QJsonObject item = entry.toObject();
        if (pagejson::itemType(item) != BackgroundItemType || !pagejson::present(item, pagekey::Pixmap))
            continue;
        // A picture that does not decode leaves the size it found: a 0 by 0 page helps nobody.
        const QSize picture = backgroundPictureSize(item.value(pagekey::Pixmap).toString());
        if (picture.isValid())
            size = picture;
    }
    return size;
}

} // namespace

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
    QFile file(path);
    auto fail = [this, &path](const QString &why) {
        return loaderFails(pages, info, tr("Cannot load %1: %2"), path, why);
    };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    file.close();
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(content, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return fail(tr("the file is damaged at offset %1 (%2)").arg(parsed.offset).arg(parsed.errorString()));
    const QJsonArray doc = json.object().value(pagekey::Doc).toArray();

    int count = 0;
    for (const QJsonValue &element : doc) {
        if (loading) {
            const QByteArray pageJson = element.isString() ? element.toString().toUtf8() : QByteArray();
            pages[count] = QVariant::fromValue(JsonPagePair(pageSizeOf(pageJson), pageJson));
        }
        ++count;
    }
    info = "<table>" + QObject::tr("<tr><td>Format:</td> <td>Configure File</td></tr>")
           + QObject::tr("<tr><td>Count page:</td> <td>%1</td></tr>").arg(count) + "</table>";
    return count;
}
