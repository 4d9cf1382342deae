#pragma once
// The program's own document file, {"doc": [page JSON text, ...]}, read one way by the program
// and by the own-format plug-in, so that a file gives the same pages with the same sizes and
// the same verdicts whichever of them opens it; and the check of a page's items that finds
// what a reader would leave out or replace with a default, which a save would then not write
// back. Whoever builds the page tells the user of it and keeps the document from being saved
// over its file.
#include "pageitemformat.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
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
#include <QStringList>

#include <algorithm>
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

// --- what reading a page could not take as the file wrote it

struct Losses {
    // Pictures (backgrounds and picture items) that are cut short or no pictures at all.
    int pictures = 0;
    // Pictures beyond the picture limits, refused before they were decoded.
    int refused = 0;
    // Entries of the item list of a kind this version does not know, or no item at all.
    int unknownItems = 0;
    // Text and rich-text items without their text.
    int textless = 0;
    // Values that could not be read, or of keys this version does not know, and the first few
    // of those keys (a file may hold any number of them).
    int values = 0;
    QStringList keys;
    static constexpr int kKeptKeys = 16;
    bool any() const { return pictures || refused || unknownItems || textless || values; }
    void lostKey(const QString &key)
    {
        ++values;
        if (keys.size() < kKeptKeys && !keys.contains(key))
            keys.append(key);
    }
};

// What a key's value has to be for the reader to take it as written.
enum class Kind { Number, Flag, Text, Colour, Picture, Any };

struct KeyKind {
    QLatin1String key;
    Kind kind;
};

inline bool readable(const QJsonValue &value, Kind kind)
{
    switch (kind) {
    case Kind::Number: {
        // A number, or text that spells one (the reader takes both); within the bounds the
        // reader clamps to, since a clamped value is not the one written.
        bool ok = value.isDouble();
        const double v = ok ? value.toDouble() : value.toString().toDouble(&ok);
        return ok && std::isfinite(v) && std::fabs(v) <= pagejson::kMaxNumber;
    }
    case Kind::Flag: return value.isBool();
    case Kind::Text:
    case Kind::Picture: return value.isString();
    case Kind::Colour: return value.isString() && QColor::isValidColor(value.toString());
    case Kind::Any: return true;
    }
    return true;
}

// The keys of an item of the type, as the program writes and reads them; null for a type this
// version does not know.
inline const QList<KeyKind> *itemKeys(qint64 type)
{
    using namespace pagekey;
    // "font" only says the font keys are there; "id" is renumbered freely, and the bounding
    // size and the PDF plug-in's placement keys follow from the rest.
    static const QList<KeyKind> common = {{Type, Kind::Any},       {Id, Kind::Any},         {Z, Kind::Number},
                                          {PosX, Kind::Number},    {PosY, Kind::Number},    {BoundingW, Kind::Number},
                                          {BoundingH, Kind::Number}};
    static const QList<KeyKind> picture = common + QList<KeyKind>{
        {Pixmap, Kind::Picture},     {Background, Kind::Flag},    {Rotation, Kind::Number},
        {SizeW, Kind::Number},       {SizeH, Kind::Number},       {Matrix[0], Kind::Number},
        {Matrix[1], Kind::Number},   {Matrix[2], Kind::Number},   {Matrix[3], Kind::Number},
        {Matrix[4], Kind::Number},   {Matrix[5], Kind::Number},   {Left, Kind::Number},
        {Bottom, Kind::Number},      {Right, Kind::Number},       {Top, Kind::Number}};
    static const QList<KeyKind> rect = common + QList<KeyKind>{
        {RectX, Kind::Number},      {RectY, Kind::Number},        {RectW, Kind::Number},
        {RectH, Kind::Number},      {Opacity, Kind::Number},      {Background, Kind::Colour},
        {BorderColor, Kind::Colour}, {BorderWidth, Kind::Number}, {Rotation, Kind::Number}};
    static const QList<KeyKind> text = common + QList<KeyKind>{
        {Text, Kind::Text},           {Font, Kind::Any},          {FontStyleHint, Kind::Number},
        {FontFamily, Kind::Text},     {FontBold, Kind::Flag},     {FontItalic, Kind::Flag},
        {FontUnderline, Kind::Flag},  {FontPointSizeF, Kind::Number}, {Background, Kind::Colour},
        {Color, Kind::Colour},        {Kolontitul, Kind::Flag},   {Extract, Kind::Flag},
        {ArrayText, Kind::Any},       {LengthText, Kind::Any}};
    static const QList<KeyKind> line = common + QList<KeyKind>{
        {LineP1X, Kind::Number}, {LineP1Y, Kind::Number}, {LineP2X, Kind::Number}, {LineP2Y, Kind::Number},
        {Width, Kind::Number},   {Color, Kind::Colour},   {FillMode, Kind::Any},   {StrokeOn, Kind::Any},
        {Stroke, Kind::Any},     {Fill, Kind::Any},       {Coord, Kind::Any}};
    static const QList<KeyKind> background = common + QList<KeyKind>{
        {Pixmap, Kind::Picture}, {CleanBackground, Kind::Flag}, {Rotation, Kind::Number}};
    static const QList<KeyKind> widget = common + QList<KeyKind>{
        {Text, Kind::Text}, {W, Kind::Number}, {H, Kind::Number}};
    switch (type) {
    case PixmapItemType: return &picture;
    case RectItemType: return &rect;
    case TextItemType: return &text;
    case LineItemType: return &line;
    case BackgroundItemType: return &background;
    case WidgetItemType: return &widget;
    default: return nullptr;
    }
}

// Checks one entry of a page's item list. False when the entry gives no item: one of a kind
// this version does not know, or a text without its text (counted in losses). An empty object
// is what the writer gives the page's own furniture (sheet, guides): no item, and no loss.
// Values that cannot be read and keys this version does not know are counted either way.
inline bool checkItem(const QJsonValue &entry, Losses *losses)
{
    if (!entry.isObject()) {
        ++losses->unknownItems;
        return false;
    }
    const QJsonObject item = entry.toObject();
    if (item.isEmpty())
        return false;
    const QList<KeyKind> *keys = pagejson::present(item, pagekey::Type) ? itemKeys(pagejson::itemType(item)) : nullptr;
    if (!keys || !readable(item.value(pagekey::Type), Kind::Number)) {
        ++losses->unknownItems;
        return false;
    }
    const qint64 type = pagejson::itemType(item);
    if ((type == TextItemType || type == WidgetItemType) && !pagejson::present(item, pagekey::Text)) {
        ++losses->textless;
        return false;
    }
    for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
        const auto known = std::find_if(keys->cbegin(), keys->cend(),
                                        [&it](const KeyKind &k) { return k.key == it.key(); });
        if (known == keys->cend() || (!it.value().isNull() && !readable(it.value(), known->kind)))
            losses->lostKey(it.key());
    }
    return true;
}

// Checks the page's own keys: its rotation, its item list and keys this version does not know.
// Its size is never lost: a page without a usable one has the size of its picture, or the
// default.
inline void checkPage(const QJsonObject &page, Losses *losses)
{
    for (auto it = page.constBegin(); it != page.constEnd(); ++it) {
        const QString key = it.key();
        bool usable = true;
        if (key == pagekey::Scene)
            usable = it.value().isArray();
        else if (key == pagekey::SceneRotate)
            usable = it.value().isNull() || readable(it.value(), Kind::Number);
        else
            usable = key == pagekey::SceneRectW || key == pagekey::SceneRectH;
        if (!usable)
            losses->lostKey(key);
    }
}

// What an open left out of its file, by page (positions in the file, from 1).
struct LeftOut {
    QList<int> damaged;
    QList<int> pictures;
    QList<int> refused;
    QList<int> unknownItems;
    QList<int> textless;
    QList<int> values;
    // The first few keys of those values.
    QStringList keys;
    void add(int page, const Losses &losses)
    {
        if (losses.pictures)
            pictures.append(page);
        if (losses.refused)
            refused.append(page);
        if (losses.unknownItems)
            unknownItems.append(page);
        if (losses.textless)
            textless.append(page);
        if (losses.values)
            values.append(page);
        for (const QString &key : losses.keys)
            if (keys.size() < Losses::kKeptKeys && !keys.contains(key))
                keys.append(key);
    }
    bool any() const
    {
        return !damaged.isEmpty() || !pictures.isEmpty() || !refused.isEmpty() || !unknownItems.isEmpty()
               || !textless.isEmpty() || !values.isEmpty();
    }
};

} // namespace ownformat
