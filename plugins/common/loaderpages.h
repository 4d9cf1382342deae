#pragma once
// The page-loader interface shared by the program and its loader plug-ins. Everything but
// loadFile/extractImages is inline, so both sides carry the same code; they agree on layout
// only by being built from this one header.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include <memory>

enum PageType { TextPage = 0, ImagePage = 1, JsonPage = 2, PdfPage = 3 };

struct PdfPageBase {
    std::shared_ptr<QPixmap> page;
    std::shared_ptr<QPixmap> thumbnail;
    std::shared_ptr<QByteArray> items;
};

// Qt's own QPair metatype names the pair "QPair<QSizeF,QByteArray>"; declaring it again under the
// typedef would register it as "JsonPagePair" and break the name both sides look it up by.
typedef QPair<QSizeF, QByteArray> JsonPagePair;
Q_DECLARE_METATYPE(std::shared_ptr<PdfPageBase>)

// Registers the page value types under the names both sides use; safe to call repeatedly.
inline void registerPageMetaTypes()
{
    qRegisterMetaType<JsonPagePair>("QPair<QSizeF,QByteArray>");
    qRegisterMetaType<std::shared_ptr<PdfPageBase>>("std::shared_ptr<PdfPageBase>");
}

// What both loader interfaces declare after their loading operations, in this order: the
// operations every loader has and the state behind them. The two interfaces are classes of
// their own, neither derived from the other, with fixed layouts the plug-ins are built against;
// the block is written once here and expanded in each.
#define PDFEDITOR_LOADER_PAGES_SHARED                                                     \
    virtual QVariant loadPage(int n)                                                      \
    {                                                                                     \
        auto it = pages.constFind(n);                                                     \
        return it == pages.constEnd() ? QVariant() : it.value();                          \
    }                                                                                     \
    virtual QStringList getTypeFile() { return typeFile; }                                \
    virtual QStringList getFiltersFile() { return filtersFile; }                          \
    virtual QMap<int, QVariant> *getPages() { return &pages; }                            \
    virtual int getType() { return type; }                                                \
    virtual QString getName() { return name; }                                            \
    virtual QString getComment() { return comment; }                                      \
    virtual QString getInfo() { return info; }                                            \
    virtual bool isEnabled() { return enabled; }                                          \
    virtual void setEnabled(bool value) { enabled = value; }                              \
    virtual bool isLoading() { return loading; }                                          \
    virtual void setLoading(bool value) { loading = value; }                              \
    virtual QString getOwnerPassword() { return ownerPassword; }                          \
    virtual void setOwnerPassword(const QString &password) { ownerPassword = password; }  \
    virtual QString getUserPassword() { return userPassword; }                            \
    virtual void setUserPassword(const QString &password) { userPassword = password; }    \
    virtual void clearPages() { pages.clear(); }                                          \
                                                                                          \
protected:                                                                                \
    bool enabled = false;                                                                 \
    bool loading = false;                                                                 \
    QString name;                                                                         \
    QString comment;                                                                      \
    QString info;                                                                         \
    int type = TextPage;                                                                  \
    QMap<int, QVariant> pages;                                                            \
    QStringList typeFile;                                                                 \
    QStringList filtersFile;                                                              \
    QString ownerPassword;                                                                \
    QString userPassword;

// loadFile answers the page count, 0 on failure; after a failure getInfo() is empty when the
// file was not the loader's to read (another suffix) and otherwise the message saying why.
class LoaderPages {
public:
    virtual ~LoaderPages() {}
    virtual int loadFile(const QString &path, const QSizeF &size) = 0;
    PDFEDITOR_LOADER_PAGES_SHARED
};

class LoaderPagesPDF {
public:
    virtual ~LoaderPagesPDF() {}
    virtual int loadFile(const QString &path, const QSizeF &size) = 0;
    // Page JSON whose "scene" array holds the picture objects of the 0-based page.
    virtual QByteArray extractImages(const QString &path, unsigned long long page) = 0;
    PDFEDITOR_LOADER_PAGES_SHARED
};

// Asked for by the registry; no plug-in of this program implements it.
class ComparePages {
public:
    virtual ~ComparePages() {}
    virtual QStringList getTypeFile() { return typeFile; }

protected:
    QStringList typeFile;
};

#define LoaderPages_iid "orvane.Application.LoaderPages"
#define LoaderPagesPDF_iid "orvane.Application.LoaderPagesPDF"
#define ComparePages_iid "orvane.Application.ComparePages"

Q_DECLARE_INTERFACE(LoaderPages, LoaderPages_iid)
Q_DECLARE_INTERFACE(LoaderPagesPDF, LoaderPagesPDF_iid)
Q_DECLARE_INTERFACE(ComparePages, ComparePages_iid)
