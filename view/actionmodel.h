#pragma once
// The action tree of the page panel's "Tools" tab: four categories of document actions, each
// action with an icon and a numeric code (actioncodes.h) that a double click sends out of the panel.
#include <QAbstractItemModel>
#include <QItemDelegate>
#include <QList>
#include <QPixmap>
#include <QSet>

class ActionItem {
public:
    enum Roles {
        ActionRole = Qt::UserRole + 22,
        NameRole,
        IsActionRole,
        IconRole,
        EnabledRole,
    };

    explicit ActionItem(ActionItem *parent = nullptr, uint code = 0, const QString &name = QString(),
                        bool isAction = false, const QPixmap &icon = QPixmap(), bool enabled = false);
    ~ActionItem();
    ActionItem(const ActionItem &) = delete;
    ActionItem &operator=(const ActionItem &) = delete;

    ActionItem *child(int row) const;
    int childCount() const { return m_children.size(); }
    int columnCount() const { return 1; }
    int row() const;
    ActionItem *parentItem() const { return m_parent; }
    void setParentItem(ActionItem *parent);
    QVariant data(int role) const;

private:
    QList<ActionItem *> m_children;
    ActionItem *m_parent;
    uint m_code;
    QString m_name;
    bool m_isAction;
    QPixmap m_icon;
    bool m_enabled;
};

class ActionModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The codes that change the document; the viewer mode leaves them out of its tree.
    static QSet<uint> editingCodes();

    explicit ActionModel(QObject *parent = nullptr, bool viewerMode = false);
    ~ActionModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ActionItem *itemFor(const QModelIndex &index) const;

    ActionItem *m_root;
};

class ActionDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ActionDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
