#pragma once
#include "loaderpages.h"

#include <QObject>

// Reads one picture through Qt's image readers as a single ImagePage.
class Plugin_Image : public QObject, public LoaderPages {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPages_iid)
    Q_INTERFACES(LoaderPages)

public:
    Plugin_Image();
    int loadFile(const QString &path, const QSizeF &size) override;
    QString imageInfo(QImage image, QString fileSize);

private:
    void setupTranslator();
};
