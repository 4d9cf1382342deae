#pragma once
// The chooser of favourite pictures and stamps: lists the pictures of one folder (and its
// sub-folders), previews the current one, adds, deletes and clears files, removes a picture's
// background and saves the result over its file. The page's stamp tool places the previewed
// picture when the dialog is accepted.
#include <QDialog>
#include <QModelIndex>
#include <QPixmap>
#include <QStandardItemModel>

namespace Ui {
class AddImageDialog;
}

class AddImageDialog : public QDialog {
    Q_OBJECT
public:
    // The role of a row's full path.
    static constexpr int PathRole = Qt::UserRole + 1;

    AddImageDialog(const QString &folder, QWidget *parent = nullptr);
    ~AddImageDialog() override;

    QPixmap getPixmap() const;
    // Makes the page's stamp tool choose through this dialog, run modally on the folder.
    static void installChooser();

private slots:
    void slotCurrentChanged(QModelIndex current, QModelIndex previous);
    void on_addFavoritesImagesTB_clicked();
    void on_delFavoritesImagesTB_clicked();
    void on_clearFavoritesImagesTB_clicked();
    void on_opasityTB_toggled(bool checked);
    void slotColorDetected(QColor basecolor);
    void on_saveTB_clicked();

private:
    void appendRow(const QString &path);
    // The current row's file as a picture; null when there is no current row or it cannot be read.
    QPixmap currentPicture(QString *path) const;
    void showPreview(const QPixmap &picture, const QString &path);
    // Asks for the quality and clears the background colour of the picture read from path.
    void removeBackground(const QColor &basecolor, const QPixmap &picture, const QString &path);

    Ui::AddImageDialog *ui;
    QStandardItemModel m_model;
    QString m_folder;
    QString m_startDir;
    // The file whose picture the preview shows: the only file a save may write.
    QString m_previewPath;
};
