// A Qt plug-in that answers none of the loader interfaces.
#include <QObject>
#include <QtPlugin>

class TestUnknownPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "orvane.Application.Unknown")
};

#include "testloader_unknown.moc"
