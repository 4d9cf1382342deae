/*
 * Offers PDF files to the host as a loader plugin, with DocumentPDF doing the reading. loadFile
 * opens the document, if need be with passwords, keeps it in m_document and returns the page
 * count, 0 meaning failure. extractImages works apart from that: it keeps a document of its own in
 * m_pictures and reuses it from call to call.
 */
#include "plugin_pdfium.h"

#include "documentpdf.h"
#include "hostprompts.h"
#include "loadersupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

Plugin_PDFIUM::Plugin_PDFIUM()
{
    // Comes before the tr() calls below, so that their texts are already translated.
    setupTranslator();
    filtersFile << tr("PDF File (*.pdf)");
    typeFile << QStringLiteral("pdf");
    type = TextPage;
    name = tr("Load PDF File");
    comment = tr("The plugin allows you to upload PDF files");
    enabled = true;
    loading = true;
}

Plugin_PDFIUM::~Plugin_PDFIUM() { m_document.reset(); }

void Plugin_PDFIUM::setupTranslator()
{
    installLoaderTranslators(this, QStringLiteral(":/translation/plugin_pdfium_RU.qm"));
}

QByteArray Plugin_PDFIUM::extractImages(const QString &path, unsigned long long page)
{
    const QFileInfo info(path);
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    // Opening takes a few milliseconds; what the engine keeps of 64 pages is small beside a page picture.
    constexpr int pagesPerOpening = 64;
    // Reopens when path, size or modification time differ, or after 64 pages: the 65th read starts
    // with a fresh document.
    if (!m_pictures.document || m_pictures.path != path || m_pictures.size != size
        || m_pictures.modified != modified || m_pictures.pagesRead >= pagesPerOpening) {
        // Cleared before opening, so a failed attempt leaves no old document behind and the next
        // call tries again.
        m_pictures = OpenFile();
        auto document = std::make_unique<DocumentPDF>();
        if (!document->loadDocument(path, QString()))
            return QByteArray();
        m_pictures.document = std::move(document);
        m_pictures.path = path;
        m_pictures.size = size;
        m_pictures.modified = modified;
    }
    const qint64 count = m_pictures.document->getNumPages();
    if (count <= 0 || page >= static_cast<unsigned long long>(count))
        return QByteArray();
    ++m_pictures.pagesRead;
    return m_pictures.document->getPageImageObject(qint64(page));
}

// Opens the file, asking for passwords only when it needs them: the user password, then the owner's.
bool Plugin_PDFIUM::openWithPasswords(const QString &path)
{
    m_document = std::make_shared<DocumentPDF>();
    if (m_document->loadDocument(path, QString()))
        return true;
    if (!m_document->needsPassword())
        return false;
    auto tryPasswords = [this, &path]() {
        // Empty passwords are skipped, as the attempt without one has already failed.
        for (const QString &password : {userPassword, ownerPassword})
            if (!password.isEmpty() && m_document->loadDocument(path, password))
                return true;
        return false;
    };
    // Passwords still set from before are tried first, so the user is not asked again when they
    // fit.
    if (tryPasswords())
        return true;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor); // the question must not show the wait cursor
    QString owner, user;
    const bool accepted = hostprompts::askPasswords(&owner, &user);
    // Restored before the result is checked, so a cancelled question also leaves the cursor stack
    // balanced.
    QGuiApplication::restoreOverrideCursor();
    if (!accepted)
        return false;
    ownerPassword = owner;
    userPassword = user;
    return tryPasswords();
}

int Plugin_PDFIUM::loadFile(const QString &path, const QSizeF &)
{
    if (!loaderStartsRead(pages, info, typeFile, path))
        return 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!openWithPasswords(path)) {
        m_document.reset();
        QGuiApplication::restoreOverrideCursor();
        hostprompts::critical(tr("Error"), tr("Unable to open file: %0.").arg(path));
        return 0;
    }
    const qint64 count = m_document->getNumPages();
    QGuiApplication::restoreOverrideCursor();
    // 1000 pages still load; from 1001 on the user gets a message and the result is 0.
    if (count > 1000) {
        hostprompts::warning(tr("Load PDF file"), tr("This file cannot be downloaded"));
        return 0;
    }
    return int(count);
}

QVariant Plugin_PDFIUM::loadPage(int) { return QVariant(); }
