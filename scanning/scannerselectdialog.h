#pragma once
// The process-wide scanner front-end: lists the devices KSaneCore finds, keeps favourite devices
// (one of them active), scans with the active one at once or after the options dialog, asks for a
// login when a device refuses access, and keeps the images of the latest scan for its caller.
// Favourites and the options map live in ~/.config/orvane/scanner.ini.
#include <KSaneCore/DeviceInformation>
#include <KSaneCore/Interface>

#include <QDialog>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>

class QStandardItem;
class QStandardItemModel;

namespace Ui {
class ScannerSelectDialog;
}

namespace SaneCore {

using Interface = KSaneCore::Interface;
using DeviceInformation = KSaneCore::DeviceInformation;

class ScannerSelectDialog : public QDialog {
    Q_OBJECT
public:
    // Roles of the items of both lists.
    enum Role { NameRole = Qt::UserRole + 100, FlagRole = Qt::UserRole + 101 };

    // Creates the dialog (without parent) on the first call; later calls return it.
    static ScannerSelectDialog *instance();

    ~ScannerSelectDialog() override;

    // The file the favourites and the options map are kept in.
    static QString settingsPath();

public slots:
    int countAvailableDevices();
    void reloadDevices();
    QList<QImage> images() const { return m_images; }
    void saveSettings();
    Interface::OpenStatus openScan(const QString &name);
    void scan(const QString &name, Interface::OpenStatus status);
    void startScan();
    void settingsScan();
    void closeScan();
    void closeDialog();
    void clearFavoriteDevices();
    void slotAvailableDevices(const QList<KSaneCore::DeviceInformation *> &list);
    void slotAvailableDevicesClicked(const QModelIndex &index);
    void slotFavoriteDevicesClicked(const QModelIndex &index);
    void slotScanProgress(int percent);
    void slotImageReady(const QImage &image);
    void slotScanFinished(KSaneCore::Interface::ScanStatus status, const QString &text);
    void slotUserMessage(KSaneCore::Interface::ScanStatus status, const QString &text);
    QList<QStandardItem *> findItem(QStandardItemModel &model, const QString &text, int role);
    void slotCustomContextMenuRequested(const QPoint &pos);
    void slotAddComment();

    // A scan keeps the dialog open: neither Escape nor the close button may end it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct StoredFavorite {
        QString scanner;
        QString name;
        bool uses = false;
    };

    explicit ScannerSelectDialog(QWidget *parent = nullptr);

    void loadSettings();
    void loadFavorites();
    QList<StoredFavorite> readStoredFavorites() const;
    void startSearch();
    void setScanning(bool scanning);
    QString activeFavoriteName();
    // Runs the login dialog until the device opens, refuses otherwise, or the user gives up
    // (returns false then). status is the latest open status.
    bool login(const QString &name, Interface::OpenStatus &status);
    // Hands the device only those stored options it offers, with values it accepts.
    void applyOptions();

    Ui::ScannerSelectDialog *ui;
    QStandardItemModel *m_available;
    QStandardItemModel *m_favorites;
    Interface *m_interface = nullptr;
    QMap<QString, QString> m_options;
    QList<QImage> m_images;
    // Favourites of the file whose devices the latest search did not find: kept, not shown.
    QList<StoredFavorite> m_unseenFavorites;
    bool m_scanning = false;
    bool m_stopRequested = false;
    bool m_searching = false;
    bool m_searchAbandoned = false; // closed while searching: that search's result is dropped
    bool m_searchWanted = false;    // a dropped result: search again when shown
};

} // namespace SaneCore
