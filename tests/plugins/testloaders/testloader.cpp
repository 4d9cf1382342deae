// A page loader for the registry tests; built twice, as "alpha" and as "Beta", which share a suffix.
#include "loaderpages.h"

#include <QObject>

class TestLoader : public QObject, public LoaderPages {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPages_iid)
    Q_INTERFACES(LoaderPages)

public:
    TestLoader()
    {
        registerPageMetaTypes();
#ifdef TESTLOADER_ALPHA
        name = "alpha";
        typeFile << "aaa" << "shared";
        filtersFile << "A Files (*.aaa)" << "Shared Files (*.shared)";
#else
        name = "Beta";
        typeFile << "shared" << "bbb";
        filtersFile << "B Files (*.bbb)" << "Shared Files (*.shared)";
#endif
        type = TextPage;
        enabled = true;
        loading = true;
    }

    // One page of every page type, so their values can be read on the program's side.
    int loadFile(const QString &path, const QSizeF &size) override
    {
        pages.clear();
        info = path;
        pages[TextPage] = QString("text of " + path);
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        pages[ImagePage] = image;
        pages[JsonPage] = QVariant::fromValue(JsonPagePair(size, "{\"scene\": []}"));
        auto pdf = std::make_shared<PdfPageBase>();
        pdf->page = std::make_shared<QPixmap>();
        pdf->items = std::make_shared<QByteArray>("items");
        pages[PdfPage] = QVariant::fromValue(pdf);
        return pages.size();
    }
};

#include "testloader.moc"
