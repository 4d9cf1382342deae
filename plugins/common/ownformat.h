#pragma once
// The program's own document file, {"doc": [page JSON text, ...]}, read one way by the program
// and by the own-format plug-in, so that a file gives the same pages with the same sizes and
// the same damaged pages whichever of them opens it.
#include "pageitemformat.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cmath>

namespace ownformat {

// The size of a page that tells none of its own.
inline QSizeF defaultPageSize()
{
    return QSizeF(592, 842);
}

// The size a stored picture declares in its header, or an invalid size when it declares none
// or one beyond the picture limits (no page shows such a picture).
inline QSize declaredPictureSize(const QString &base64)
{
    // Decoded as the items decode it: characters outside Base64 are passed over.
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

// A page's size: that of its last background picture that declares a usable one, else its
// written size, else the default. A page cleared of its background has only its written size.
inline QSizeF pageSize(const QJsonObject &page)
{
    QSizeF size = pagejson::storedSceneSize(page);
    if (size.isEmpty())
        size = defaultPageSize();
    for (const QJsonValue &entry : page.value(pagekey::Scene).toArray()) {
        const QJsonObject item = entry.toObject();
        if (pagejson::itemType(item) != BackgroundItemType || !pagejson::present(item, pagekey::Pixmap))
            continue;
        const QSize picture = declaredPictureSize(item.value(pagekey::Pixmap).toString());
        if (picture.isValid())
            size = picture;
    }
    return size;
}

// The page object of a page JSON text; false when the text is no JSON object, so that nothing
// of the page can be shown (a damaged page).
inline bool pageObject(const QByteArray &json, QJsonObject *page)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *page = document.object();
    return true;
}

// One element of the "doc" array.
struct Page {
    QSizeF size;
    // The page JSON text as the file holds it; empty for an element that is no text.
    QByteArray json;
    bool damaged = false;
};

inline Page readPage(const QJsonValue &element)
{
    Page page;
    page.json = element.isString() ? element.toString().toUtf8() : QByteArray();
    QJsonObject object;
    page.damaged = !pageObject(page.json, &object);
    page.size = page.damaged ? defaultPageSize() : pageSize(object);
    return page;
}

struct File {
    enum class Status { Read, NotOpened, NotJson };
    Status status = Status::NotOpened;
    // Not opened: the system's reason. Not JSON: the parser's, at `offset`.
    QString error;
    int offset = 0;
    // The elements of "doc"; a file without that array holds none.
    int count = 0;
    // Read only when asked for, one per element.
    QList<Page> pages;
};

// Reads the whole file at once; the pages only when withPages.
inline File read(const QString &path, bool withPages)
{
    File file;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        file.error = in.errorString();
        return file;
    }
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        file.error = in.errorString();
        return file;
    }
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(content, &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        file.status = File::Status::NotJson;
        file.error = parsed.errorString();
        file.offset = parsed.offset;
        return file;
    }
    file.status = File::Status::Read;
    const QJsonArray doc = json.object().value(pagekey::Doc).toArray();
    file.count = doc.size();
    if (withPages)
        for (const QJsonValue &element : doc)
            file.pages.append(readPage(element));
    return file;
}

} // namespace ownformat
