#pragma once
// Collects the files a new document is built from (or whose pages are appended): the user adds
// files one at a time, sees each file's page count, reorders and removes rows, and confirms.
// Pages are only counted here; the document tab loads them after OK, in list order.
#include <QDialog>
#include <QStandardItemModel>
#include <QStringList>

class QTreeView;

class NewDocAndAppendFilesDialog : public QDialog {
    Q_OBJECT
public:
    enum Roles {
        OwnerPasswordRole = Qt::UserRole + 100,
        UserPasswordRole = Qt::UserRole + 101,
    };

    explicit NewDocAndAppendFilesDialog(const QString &startDir, QWidget *parent = nullptr);

    // One "path\nowner password\nuser password" per row, in row order.
    QStringList getFiles();
    QTreeView *view() const { return m_view; }

public slots:
    void addFile();
    void delFile();
    void upFile();
    void downFile();
    void swapModelItem(qlonglong a, qlonglong b);

private:
    QStandardItemModel m_model;
    QTreeView *m_view;
    QString m_namePath;
    QStringList m_files;
};
