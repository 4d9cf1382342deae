#pragma once
#include "loaderpages.h"

#include <QObject>

// Reads every frame of a TIFF file as an ImagePage, with an info table of all frames.
class Plugin_Tiff : public QObject, public LoaderPages {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPages_iid)
    Q_INTERFACES(LoaderPages)

public:
    Plugin_Tiff();
    int loadFile(const QString &path, const QSizeF &size) override;

private:
    void setupTranslator();
};
