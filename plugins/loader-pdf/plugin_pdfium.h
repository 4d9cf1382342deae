#pragma once
// The PDF loader plug-in: the program asks it for the picture objects of the PDF pages it shows.
#include "loaderpages.h"

#include <QObject>
#include <QString>

#include <memory>

class DocumentPDF;

class Plugin_PDFIUM : public QObject, public LoaderPagesPDF {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LoaderPagesPDF_iid)
    Q_INTERFACES(LoaderPagesPDF)

public:
    Plugin_PDFIUM();
    ~Plugin_PDFIUM() override;

    int loadFile(const QString &path, const QSizeF &size) override;
    QByteArray extractImages(const QString &path, unsigned long long page) override;
    QVariant loadPage(int n) override;

    void setupTranslator();

private:
    bool openWithPasswords(const QString &path);

    std::shared_ptr<DocumentPDF> m_document;

    // The document the view asks for pictures, kept open between its pages: reopening a long
    // file for every page shown costs more than the page. Reopened when the file changes.
    struct OpenFile {
        std::unique_ptr<DocumentPDF> document;
        QString path;
        qint64 size = -1;
        qint64 modified = -1;
        // Pages read since it was opened: the engine keeps every object it parsed until the
        // document is closed, so a walk over a long file opens it afresh now and then.
        int pagesRead = 0;
    };
    OpenFile m_pictures;

};
