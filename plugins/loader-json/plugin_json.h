#pragma once
#include "loaderpages.h"

#include <QObject>

// Reads the program's own document file: one JsonPage per page JSON text of its "doc" array.
class Plugin_Json : public QObject, public LoaderPages {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPages_iid)
    Q_INTERFACES(LoaderPages)

public:
    Plugin_Json();
    int loadFile(const QString &path, const QSizeF &size) override;

private:
    void setupTranslator();
};
