#pragma once
// One PDF document of the plug-in: page count, page pictures, the page-object JSON of a page
// (full or pictures only), pages built from that JSON, saving, and the load and save logs.
#include "pdfengine.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QSize>
#include <QString>

// The whole file, or an empty result when it cannot be opened or read or is empty.
QByteArray GetFileContents(const char *path);

class DocumentPDF {
public:
    DocumentPDF();
    ~DocumentPDF();
    DocumentPDF(const DocumentPDF &) = delete;
    DocumentPDF &operator=(const DocumentPDF &) = delete;

    bool loadDocument(QString path, QString password);
    // After a failed load: true when the file opens only with a password.
    bool needsPassword() const;
    bool createDocument();
    void closeDocument();
    bool isOk();
    qint64 getNumPages();
    // Writes the document beside the target and replaces it only when all of it was written.
    bool saveDocument(const QString &path);
    QString loadInfo();
    QString saveInfo();

    QImage getPageFull(qint64 n);
    QImage getPageThumbnail(qint64 n);
    QPair<double, double> sizePage(qint64 n);
    QByteArray getPageObject(qint64 n);
    QByteArray getPageImageObject(qint64 n);
    bool setPageObject(qint64 n, const QByteArray &json);

    QJsonObject getJsonObjectText(const pdfengine::PageObject &object);
    QJsonObject getJsonObjectPath(const pdfengine::PageObject &object, float dx, float dy);
    QJsonObject getJsonObjectImage(const pdfengine::PageObject &object, double pageWidth, double pageHeight);
    QJsonArray getJsonObjectForm(const pdfengine::PageObject &form, double pageWidth, double pageHeight);
    // Appends one object's JSON (a form's members in place) to a page's "scene" list.
    void appendJsonObject(QJsonArray &list, const pdfengine::PageObject &object, double pageWidth, double pageHeight);
    bool setJsonObjectText(QJsonObject object);
    bool setJsonObjectPath(QJsonObject object);
    bool setJsonObjectImage(QJsonObject object);
    static void mergeJsonArrays(QJsonArray &to, QJsonArray &from);

    // Font ids of the engine; -1 when none.
    int getFont(const QString &family, const QString &text, bool bold, bool italic);
    int loadFont(const QString &path);
    static bool isCharacterInFont(const QString &fontPath, const QString &text, bool bold, bool italic);
    // The name a font file carries once it is in a document.
    static QString fontFileName(const QString &fontPath);

private:
    QByteArray walk(qint64 n, bool imagesOnly);
    // A render of page n, warned about when it took too long and was stopped.
    QImage rendered(qint64 n, const QSize &pixels);
    QString transparentPixmap(int width, int height);

    pdfengine::Engine m_engine;
    QString m_loadLog;
    QString m_saveLog;
    QHash<quint64, QString> m_transparent; // encoded transparent pictures by size
};
