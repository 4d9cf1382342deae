// Clipboard, deleting, combining and erasing text, search.
#include "scene/graphicsscene.h"

#include "scene/itemids.h"
#include "scene/itemjson.h"
#include "scene/rectitem.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPen>
#include <algorithm>
#include <map>

namespace {

// Moves items between the page and the clipboard, merges or covers selected texts, and finds text
// on the page. Page changes go through pushCommand(), so what a method needs from the selected
// items is read before the command that takes them away is pushed. Items built here serve as
// templates: they are turned into JSON or passed to an add command, then deleted. search() stores
// the text and case setting that selectItem() highlights with, so it has to run first.
const char kItemsMime[] = "application/graphics-items-json";

// Plain text as rich-text content: escaped, its line breaks kept.
QString plainToHtml(const QString &text)
{
    // Escaping has to come first, or the inserted tags would be escaped too: "a<b", a line break
    // and "c" become "a&lt;b<br/>c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

// The height of a rich-text item that shows all of its text: the laid-out text and the margins.
double fittedHeight(WidgetItem *item)
{
    // The document's height depends on the width it is wrapped to, so callers set the item's
    // geometry once before asking.
    return item->editor()->document()->size().height() + 18;
}

// The order is that of selectedItems(), which Qt leaves unspecified: copyText() sorts the result,
// while combineText() and eraseText() use ordered maps.
QList<TextItem *> selectedTexts(const QList<QGraphicsItem *> &selected)
{
    QList<TextItem *> texts;
    for (QGraphicsItem *item : selected) {
        if (item->type() == TextItem::Type)
            texts << static_cast<TextItem *>(item);
    }
    return texts;
}

} // namespace

void GraphicsScene::copy()
{
    QJsonArray array;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        QJsonObject object;
        itemToJson(object, item);
        if (object.isEmpty())
            continue;
        // The copy must not carry the identity of the original, which may still be on the page
        // when the copy is pasted.
        object.remove(pagekey::Id);
        array.append(object);
    }
    // The clipboard takes ownership of this object in setMimeData(), so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kItemsMime), QJsonDocument(QJsonObject{{pagekey::Scene, array}}).toJson());
    // Programs that do not know the item format get the plain text; paste() looks for the item
    // format first.
    data->setText(copyText());
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString GraphicsScene::copyText()
{
    QList<TextItem *> texts = selectedTexts(selectedItems());
    // Reading order: from top to bottom, and from left to right where y is exactly equal.
    std::stable_sort(texts.begin(), texts.end(), [](TextItem *a, TextItem *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QString text;
    double previousY = -1;
    for (TextItem *item : qAsConst(texts)) {
        // A new line starts when y jumps by more than 10 from the previous text, not from the
        // first of the line: with y at 100, 104 and 130, the first two share a line and the third
        // starts another. The initial -1 keeps a break from preceding the first text.
        if (previousY >= 0 && qAbs(item->y() - previousY) > 10)
            text += QLatin1Char('\n');
        text += visibleWordText(item->toPlainText()) + QLatin1Char(' ');
        previousY = item->y();
    }
    return text.trimmed();
}

void GraphicsScene::cut()
{
    // Copying comes before the push, because the command takes the selected items off the page.
    copy();
    if (!selectedItems().isEmpty())
        pushCommand(new CutCommand(this, QString()));
}

void GraphicsScene::deleteSelectedItems()
{
    if (!selectedItems().isEmpty())
        pushCommand(new DeleteCommand(this, QString()));
}

void GraphicsScene::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return;
    // Items win over text. Once the item format is present the method ends here, even if its data
    // is empty, and does not fall back to the text.
    if (data->hasFormat(QString::fromLatin1(kItemsMime))) {
        const QByteArray bytes = data->data(QString::fromLatin1(kItemsMime));
        if (!bytes.isEmpty())
            pushCommand(new PasteCommand(this, bytes));
        return;
    }
    const QString text = data->hasText() ? data->text() : QString();
    if (text.isEmpty())
        return;

    auto *item = new WidgetItem;
    item->setZValue(1002);
    item->setId(itemids::allocate());
    item->setHtml(plainToHtml(text));
    item->setCurrentFont(m_font);

    // The margin guides give the place: left, right and top lines.
    double left = 0, right = 0, top = 0;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *guide : all) {
        if (guide->type() != QGraphicsLineItem::Type)
            continue;
        const QPointF p = static_cast<QGraphicsLineItem *>(guide)->line().p1();
        // setFields() starts vertical guides at y 0 and horizontal ones at x 0, so a non-zero x
        // marks a vertical guide and a non-zero y a horizontal one. Vertical guides at 20 and 580
        // give left 20 and a width of 560; with no guides the text starts at 0, 0 and takes the
        // page width.
        if (p.x() != 0) {
            left = left == 0 ? p.x() : qMin(left, p.x());
            right = qMax(right, p.x());
        }
        if (p.y() != 0)
            top = top == 0 ? p.y() : qMin(top, p.y());
    }
    const double width = left != 0 && right != 0 ? right - left : m_width;
    // The first call fixes the width that the text wraps to; the second replaces the provisional
    // height of 100 with the measured one.
    item->setItemGeometry(QRectF(left, top, width, 100));
    item->setItemGeometry(QRectF(left, top, width, fittedHeight(item)));
    item->setPos(left, top);

    QJsonObject object;
    itemToJson(object, item);
    // The item was never on the page. The command receives its JSON in the same envelope that
    // copy() writes.
    delete item;
    pushCommand(new PasteCommand(this, QJsonDocument(QJsonObject{{pagekey::Scene, QJsonArray{object}}}).toJson()));
}

void GraphicsScene::combineText()
{
    std::map<double, std::map<double, QString>> rows;
    const QList<TextItem *> texts = selectedTexts(selectedItems());
    // Sorted by y, then x, on exact values: texts at y 100 and 100.5 form two lines, unlike in
    // copyText() with its tolerance of 10.
    for (TextItem *item : texts)
        rows[item->y()][item->x()] = visibleWordText(item->toPlainText());
    if (rows.empty())
        return;
    // The strings are already collected, so the texts can go. Deletion and the new item are pushed
    // as two commands.
    pushCommand(new DeleteCommand(this, itemTypeWord(TextItemType)));

    QStringList lines;
    QPointF pos;
    for (const auto &row : rows) {
        QStringList words;
        for (const auto &word : row.second) {
            words << word.second;
            // Zero means "not set yet", so x comes from the first word with a non-zero x, not from
            // the leftmost one. Words at (50, 100), (90, 100) and (40, 120) give the position (50,
            // 100) and two lines of text.
            if (pos.x() == 0)
                pos.setX(word.first);
        }
        if (pos.y() == 0)
            pos.setY(row.first);
        lines << words.join(QLatin1Char(' '));
    }
    const QString text = lines.join(QLatin1Char('\n'));

    auto *item = new WidgetItem;
    item->setZValue(1002);
    item->setId(itemids::allocate());
    item->setHtml(plainToHtml(text));
    item->setTextColor(m_textColor);
    item->setCurrentFont(m_font);
    // Leaves 20 free at the right edge: on a page 595 wide, a text at x 50 gets a width of 525.
    const double width = m_width - pos.x() - 20;
    item->setItemGeometry(QRectF(pos, QSizeF(width, 100)));
    item->setItemGeometry(QRectF(pos, QSizeF(width, fittedHeight(item))));
    addWithCommand(item, itemTypeWord(WidgetItemType), pos);
}

void GraphicsScene::eraseText()
{
    // QPointF has no ordering of its own, so the map needs this one.
    auto before = [](const QPointF &a, const QPointF &b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); };
    std::map<QPointF, QRectF, decltype(before)> covers(before);
    const QList<TextItem *> texts = selectedTexts(selectedItems());
    for (TextItem *item : texts)
        covers[item->pos()] = item->boundingRect();
    if (covers.empty())
        return;
    pushCommand(new DeleteCommand(this, itemTypeWord(TextItemType)));

    QList<QGraphicsItem *> rects;
    QList<QPointF> positions;
    for (const auto &cover : covers) {
        auto *rect = new RectItem;
        rect->setZValue(1000);
        rect->setOpacity(1);
        rect->setBrush(QBrush(Qt::black));
        rect->setPen(QPen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // boundingRect() is in the text's own coordinates; together with the text's position
        // below, the rectangle lands where the text was.
        rect->setRect(cover.second);
        rect->setPos(cover.first);
        rects << rect;
        positions << cover.first;
    }
    // Both lists are filled in step, so each rectangle and its position share an index. The
    // rectangles still belong to this method after the push and are freed next.
    pushCommand(new AddGroupCommand(itemTypeWord(RectItemType), rects, this, positions));
    qDeleteAll(rects);
}

QVector<QPair<qint64, QString>> GraphicsScene::search(const QString &text, bool caseSensitive, bool wholeText)
{
    m_searchText = text;
    m_searchCase = caseSensitive;
    QVector<QPair<qint64, QString>> found;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        QString itemText;
        if (item->type() == TextItem::Type)
            itemText = static_cast<TextItem *>(item)->toPlainText();
        else if (item->type() == WidgetItem::Type)
            itemText = static_cast<WidgetItem *>(item)->toPlainText();
        else
            continue; // only text is searched
        // The id goes with the visible text, so that a caller can pass it to selectItem().
        if (searchMatches(itemText, text, caseSensitive, wholeText))
            found.append(qMakePair(qint64(itemId(item)), visibleWordText(itemText)));
    }
    return found;
}

// With wholeText the item's entire text has to equal the search text, so "sum" does not match "sum
// total"; otherwise it may occur anywhere. An empty search text without wholeText matches each
// text item.
bool GraphicsScene::searchMatches(QString itemText, const QString &text, bool caseSensitive, bool wholeText)
{
    itemText = visibleWordText(itemText);
    if (wholeText && caseSensitive)
        return itemText == text;
    if (wholeText)
        return itemText.toLower() == text.toLower();
    return itemText.indexOf(text, 0, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != -1;
}

// Clears the old highlights on all text items, then highlights the one with this id and reports it
// through itemCenter; the scene's selection is not changed. With an unknown id the highlights are
// still cleared, but no signal is sent.
void GraphicsScene::selectItem(qulonglong id)
{
    QGraphicsItem *hit = nullptr;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->type() == TextItem::Type)
            static_cast<TextItem *>(item)->highlightText(false, m_searchText, m_searchCase);
        else if (item->type() == WidgetItem::Type)
            static_cast<WidgetItem *>(item)->highlightText(false, m_searchText, m_searchCase);
        else
            continue;
        if (!hit && itemId(item) == id)
            hit = item;
    }
    if (!hit)
        return;
    // Other types were skipped in the loop, so a hit that is not a TextItem has to be a
    // WidgetItem.
    if (hit->type() == TextItem::Type)
        static_cast<TextItem *>(hit)->highlightText(true, m_searchText, m_searchCase);
    else
        static_cast<WidgetItem *>(hit)->highlightText(true, m_searchText, m_searchCase);
    emit itemCenter(hit);
}
