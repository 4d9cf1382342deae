#pragma once
// Helpers shared by the document-view tests: a page cache in a temporary directory on the
// default connection, as the main window opens it, and small PDFs.
#include "pdfreader/pdffixtures.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace doctest {

inline bool openPageCache(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains() ? QSqlDatabase::database() : QSqlDatabase::addDatabase("QSQLITE");
    if (db.isOpen())
        db.close();
    db.setDatabaseName(path);
    return db.open();
}

inline qint64 countRows(const QString &where = QString())
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec("SELECT count(*) FROM Pages" + (where.isEmpty() ? QString() : " WHERE " + where));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The file protected by qpdf with AES-256 and both passwords.
inline bool encrypt(const QString &in, const QString &out, const QString &user, const QString &owner)
{
    QProcess qpdf;
    qpdf.start("qpdf", {"--encrypt", user, owner, "256", "--", in, out});
    return qpdf.waitForFinished(30000) && qpdf.exitCode() == 0;
}

// A PDF of n pages of 612 x 792 points, page i showing the word "Page" and its number.
inline QString writePdf(const QString &path, int n)
{
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 1; i <= n; ++i) {
        fixtures::PdfBuilder::Page page;
        page.content = "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i) + ") Tj ET "
                       "0 0 1 rg 100 100 200 150 re f";
        pages << page;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(fixtures::PdfBuilder::document(pages));
    return path;
}

// A PDF like writePdf whose pages share a picture of noise, side x side pixels, seeded by n:
// drawn one inch wide at (300, 300) when `drawn`, else only named in the pages' resources.
inline QString writeNoisePdf(const QString &path, int n, int side, bool drawn)
{
    fixtures::PdfBuilder builder;
    QByteArray noise(side * side * 3, Qt::Uninitialized);
    QRandomGenerator random(n);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    const QByteArray size = QByteArray::number(side);
    const int picture = builder.addStream("/Type /XObject /Subtype /Image /Width " + size + " /Height " + size
                                              + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                          noise);
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 1; i <= n; ++i) {
        fixtures::PdfBuilder::Page page;
        page.content = "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i) + ") Tj ET "
                       + QByteArray(drawn ? "q 72 0 0 72 300 300 cm /Noise Do Q" : "0 0 1 rg 100 100 200 150 re f");
        page.extraResources = "/XObject << /Noise " + fixtures::PdfBuilder::ref(picture) + " >>";
        pages << page;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(fixtures::PdfBuilder::document(pages, QByteArray(), QByteArray(), &builder));
    return path;
}

// A PDF like writePdf whose pages share an unused picture of noise (48 KB): a rewrite by
// Ghostscript leaves unused resources out, so it is much smaller than this file.
inline QString writeShrinkablePdf(const QString &path, int n)
{
    return writeNoisePdf(path, n, 128, false);
}

// A PDF like writePdf whose pages also show a fine picture of noise (512 x 512 pixels in one
// inch): a copy compressed for the screen (72 dpi) is much smaller, however the pages were painted.
inline QString writePhotoPdf(const QString &path, int n)
{
    return writeNoisePdf(path, n, 512, true);
}

// A PDF whose page i is filled with the grey 10 * i, so each picture of it shows which page it is.
inline QString writeGreyPdf(const QString &path, int n)
{
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 1; i <= n; ++i) {
        fixtures::PdfBuilder::Page page;
        page.content = QByteArray::number((10 * i) / 255.0, 'f', 4) + " g 0 0 612 792 re f";
        pages << page;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(fixtures::PdfBuilder::document(pages)) > 0 ? path : QString();
}

} // namespace doctest
