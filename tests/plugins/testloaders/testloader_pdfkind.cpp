// A PDF-kind loader for the registry tests.
#include "loaderpages.h"

#include <QObject>

// Answers the PDF loader interface with fixed results: the constructor sets name, suffix and file
// filter, loadFile returns 0 for every file and extractImages returns an empty array.
class TestPdfLoader : public QObject, public LoaderPagesPDF {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPagesPDF_iid)
    Q_INTERFACES(LoaderPagesPDF)

public:
    TestPdfLoader()
    {
        name = "pdfkind";
        typeFile << "pdf";
        filtersFile << "PDF Files (*.pdf)";
    }
    int loadFile(const QString &, const QSizeF &) override { return 0; }
    QByteArray extractImages(const QString &, unsigned long long) override { return QByteArray(); }
};

#include "testloader_pdfkind.moc"
