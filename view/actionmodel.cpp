/*
 * Builds a two-level tree of categories and actions from one table, offers it to views as a Qt
 * item model and paints its rows. A hidden root node holds the categories, and an invalid index
 * stands for it. Valid indexes carry the address of their node, so the nodes have to live as long
 * as the model does. The delegate takes text, icon and state from the model through data(), but
 * asks its parent tree view whether a category is expanded.
 */
#include "view/actionmodel.h"

#include "view/actioncodes.h"

#include <QPainter>
#include <QTreeView>

ActionItem::ActionItem(ActionItem *parent, uint code, const QString &name, bool isAction, const QPixmap &icon,
                       bool enabled)
    : m_parent(parent), m_code(code), m_name(name), m_isAction(isAction), m_icon(icon), m_enabled(enabled)
{
    // Children are appended as they are built, so row order is the order of construction.
    if (m_parent)
        m_parent->m_children.append(this);
}

ActionItem::~ActionItem()
{
    // Deletes the whole subtree. The node does not take itself out of its parent's list, so detach
    // it with setParentItem(nullptr) before deleting it on its own.
    qDeleteAll(m_children);
}

ActionItem *ActionItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int ActionItem::row() const
{
    // A linear search in the parent's list, so rows need no renumbering when siblings change. The
    // list holds non-const pointers, hence the const_cast. A node without a parent reports row 0.
    return m_parent ? m_parent->m_children.indexOf(const_cast<ActionItem *>(this)) : 0;
}

void ActionItem::setParentItem(ActionItem *parent)
{
    // Leaving the old list comes first, otherwise two parents would delete the same node. The node
    // joins the new parent as its last child, and no model or view is told.
    if (m_parent)
        m_parent->m_children.removeOne(this);
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.append(this);
}

QVariant ActionItem::data(int role) const
{
    switch (role) {
    case ActionRole:
        return m_code;
    case NameRole:
        return m_name;
    case IsActionRole:
        return m_isAction;
    case IconRole:
        return m_icon;
    case EnabledRole:
        return m_enabled;
    default:
        return QVariant();
    }
}

namespace {
// The text stays an untranslated source string here; the constructor translates it when it makes
// the node.
struct Entry {
    const char *text;
    const char *icon;
    bool enabled;
    uint code;
};
struct Category {
    const char *text;
    QList<Entry> entries;
};
} // namespace

QSet<uint> ActionModel::editingCodes()
{
    using namespace actioncode;
    return {AddPages, DeletePages, EditPdf, AddPageNumbers, NewFromScanner, NewFromCamera, Redact, AddStamp,
            AddTextLayer};
}

ActionModel::ActionModel(QObject *parent, bool viewerMode) : QAbstractItemModel(parent), m_root(new ActionItem)
{
    using namespace actioncode;
    // The table is built once and shared by all models. QT_TR_NOOP only marks the strings for
    // extraction; tr() runs for each new model, so a model gets the language that is active when
    // it is constructed.
    static const QList<Category> tree = {
        {QT_TR_NOOP("Создать, разделить, реорганизовать или отредактировать документ"),
         {{QT_TR_NOOP("Добавить страницы"), "Add File_100px.png", true, AddPages},
          {QT_TR_NOOP("Удалить страницы"), "Delete File_100px.png", true, DeletePages},
          {QT_TR_NOOP("Объединить документы PDF"), "Merge Files_100px.png", true, MergePdfs},
          {QT_TR_NOOP("Разделить документ PDF"), "Separate Document_100px.png", true, SplitPdf},
          {QT_TR_NOOP("Объединить в PDF файлы разных форматов"), "Merge Files_100px.png", true, MergeFiles},
          {QT_TR_NOOP("Изменить порядок страниц в PDF"), "Change_100px.png", true, ReorderPages},
          {QT_TR_NOOP("Отредактировать PDF"), "Edit_100px.png", true, EditPdf},
          {QT_TR_NOOP("Добавить номера страниц в PDF"), "Add File_100px.png", true, AddPageNumbers},
          {QT_TR_NOOP("Создать новый PDF сo сканера"), "Scanner_100px.png", true, NewFromScanner},
          {QT_TR_NOOP("Создать новый PDF с камеры"), "Camera_100px.png", false, NewFromCamera}}},
        {QT_TR_NOOP("Конвертировать в PDF и из PDF"),
         {{QT_TR_NOOP("Таблицы: XLS, XLSX, OSD и др <-> PDF"), "Table_100px.png", false, ConvertTables},
          {QT_TR_NOOP("Презентации: PPT, PPTX и др <-> PDF"), "Presentation_100px.png", false, ConvertPresentations},
          {QT_TR_NOOP("Изображения: JPEG, PNG, TIFF и др <-> PDF"), "Image_100px.png", true, ConvertImages},
          {QT_TR_NOOP("Для гос.органов: PDF <-> PDF A/3"), "Embassy_100px.png", true, ConvertPdfA},
          {QT_TR_NOOP("Тексты: DOC, DOCX, ODT, RTF и др <-> PDF"), "Align Text Center_100px.png", true, ConvertTexts}}},
        {QT_TR_NOOP("Защитить и сжать PDF"),
         {{QT_TR_NOOP("Вымарать содержимое"), "Broom_100px.png", true, Redact},
          {QT_TR_NOOP("Задать пароль"), "Password_100px.png", true, SetPassword},
          {QT_TR_NOOP("Подписать ЭЦП"), "Signature_100px.png", true, Sign},
          {QT_TR_NOOP("Добавить водяной знак"), "Water_100px.png", false, AddWatermark},
          {QT_TR_NOOP("Добавить штамп"), "Stamp_100px.png", true, AddStamp},
          {QT_TR_NOOP("Сжать PDF"), "Compress_100px.png", true, Compress}}},
        {QT_TR_NOOP("Распознать PDF или графические форматы"),
         {{QT_TR_NOOP("Распознать скан"), "General OCR_100px.png", false, RecognizeScan},
          {QT_TR_NOOP("Добавить текстовый слой"), "Add File_100px.png", true, AddTextLayer}}},
    };
    // In viewer mode the first category keeps 4 of its 10 actions: merge, split, merge of mixed
    // formats and reorder. The recognition category keeps just one, so no category ends up empty.
    const QSet<uint> hidden = viewerMode ? editingCodes() : QSet<uint>();
    for (const Category &category : tree) {
        // A category takes the constructor's defaults for the rest: a null icon and enabled set to
        // false.
        auto *node = new ActionItem(m_root, None, tr(category.text), false);
        for (const Entry &e : category.entries) {
            if (hidden.contains(e.code))
                continue;
            // The result of new is not lost: the constructor enters the node in its parent's list,
            // and the parent deletes it.
            new ActionItem(node, e.code, tr(e.text), true,
                           QPixmap(QStringLiteral(":/images/images/") + QLatin1String(e.icon)), e.enabled);
        }
    }
}

ActionModel::~ActionModel()
{
    delete m_root;
}

ActionItem *ActionModel::itemFor(const QModelIndex &index) const
{
    // Mapping the invalid index to the root lets index() and rowCount() treat the top level like
    // any other level.
    return index.isValid() ? static_cast<ActionItem *>(index.internalPointer()) : m_root;
}

QModelIndex ActionModel::index(int row, int column, const QModelIndex &parent) const
{
    // Checks row and column against rowCount() and columnCount(), so an out-of-range request
    // yields an invalid index.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ActionItem *child = itemFor(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ActionModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    ActionItem *parent = itemFor(index)->parentItem();
    // Categories report no parent, because the root has no index of its own and must not leak out
    // to views.
    if (!parent || parent == m_root)
        return QModelIndex();
    // Parents are given in column 0, the column that rowCount() accepts as having children.
    return createIndex(parent->row(), 0, parent);
}

int ActionModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return itemFor(parent)->childCount();
}

int ActionModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ActionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ActionItem *item = itemFor(index);
    // Views ask with Qt's roles, which are translated here to the item's own. The three item roles
    // below pass through unchanged; NameRole and IconRole asked for directly give an empty value.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item->data(ActionItem::NameRole);
    case Qt::DecorationRole:
        return index.column() == 0 ? item->data(ActionItem::IconRole) : QVariant();
    case ActionItem::ActionRole:
    case ActionItem::IsActionRole:
    case ActionItem::EnabledRole:
        return item->data(role);
    default:
        return QVariant();
    }
}

QVariant ActionModel::headerData(int, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Actions");
    return QVariant();
}

Qt::ItemFlags ActionModel::flags(const QModelIndex &index) const
{
    // The empty area of the view has an invalid index and accepts drops as well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // EnabledRole has no influence here: an action marked disabled can still be selected and
    // double clicked, and just looks grey in the delegate.
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

ActionDelegate::ActionDelegate(QObject *parent) : QItemDelegate(parent) {}

QSize ActionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is fixed at 30, and paint() derives the icon size and text indent from the row's
    // height.
    return QSize(option.rect.width(), 30);
}

void ActionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int h = r.height();
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool isAction = index.data(ActionItem::IsActionRole).toBool();
    const bool enabled = index.data(ActionItem::EnabledRole).toBool();

    painter->save();
    QPen pen(Qt::black);
    if (isAction) {
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(r, QColor(200, 200, 200));
            pen.setColor(Qt::white);
        } else {
            painter->fillRect(r, Qt::white);
        }
        // Tested after the selection, so the grey of a disabled action also replaces the white pen
        // of a selected one.
        if (!enabled)
            pen.setColor(QColor(190, 190, 190));
    } else {
        painter->fillRect(r, QColor(150, 150, 150));
    }
    painter->setPen(pen);
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    QRect textRect;
    // setCoords() takes corners, not a size. For a row 200 wide and 30 high at 0,0 the text gets x
    // 30 to 195 and y 4 to 25, and the icon is 22 by 22 at 4,4, left of the text.
    textRect.setCoords(r.left() + h, r.top() + 4, r.right() - 4, r.bottom() - 4);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    const QRect iconRect(r.left() + 4, r.top() + 4, h - 8, h - 8);
    if (isAction) {
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!icon.isNull())
            painter->drawPixmap(iconRect, icon);
    } else if (auto *tree = qobject_cast<QTreeView *>(parent())) {
        // The arrow shows the expansion state, which belongs to the view and not to the model.
        // With a parent that is not a QTreeView no arrow is drawn.
        const QPixmap arrow(tree->isExpanded(index) ? QStringLiteral(":/images/images/expand-100.png")
                                                    : QStringLiteral(":/images/images/arrow-100.png"));
        painter->drawPixmap(iconRect, arrow);
    }
    painter->restore();
}
