/*
 * Fills the settings file with a "scanners" and a "settings" array, so a test calls it before the
 * dialog that reads the file is created.
 */
#pragma once
// Writes the scanner settings file the way a user's earlier runs left it.
#include "scanning/scannerselectdialog.h"

#include <QList>
#include <QMap>
#include <QSettings>
#include <QString>

namespace scannerfile {

struct Favorite {
    QString scanner;
    QString name;
    // True marks the favourite as active, the one a scan would use.
    bool uses;
};

inline void write(const QList<Favorite> &favorites, const QMap<QString, QString> &options)
{
    QSettings file(SaneCore::ScannerSelectDialog::settingsPath(), QSettings::IniFormat);
    file.beginWriteArray("scanners");
    for (int i = 0; i < favorites.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue("scanner", favorites[i].scanner);
        file.setValue("name", favorites[i].name);
        file.setValue("uses", favorites[i].uses);
    }
    file.endArray();
    file.beginWriteArray("settings");
    int i = 0;
    // QMap iterates in key order, so the entries are stored sorted by key whatever order the test
    // listed them in.
    for (auto it = options.cbegin(); it != options.cend(); ++it, ++i) {
        file.setArrayIndex(i);
        file.setValue("key", it.key());
        file.setValue("value", it.value());
    }
    file.endArray();
}

} // namespace scannerfile
