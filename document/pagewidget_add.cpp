// Adding pages to the open document: from files through the page loaders, and from a scanner.
#include "document/pagewidget.h"

#include "core/filedialogs.h"
#include "core/pluginshandler.h"
#include "core/prompt.h"
#include "document/listview.h"
#include "scanning/scannerselectdialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressDialog>

// Sends pages to the document by signal, from files or from a scanner. The file button builds a
// dialog filter out of the loaders' filters and passes each chosen file to loadFile. That picks a
// loader by suffix, lets it read the file, then walks the pages and emits the append signal
// matching the loader's type. Scanned images leave by the same image signal. Both paths take the
// current row once, before their first page goes out.
bool PageWidget::loadFile(const QString &path)
{
    const qlonglong row = currentRow();
    const QString suffix = QFileInfo(path).suffix();
    PluginsHandler *registry = PluginsHandler::instance();
    LoaderPages *loader = registry->hasLoaderPages(suffix) ? registry->getLoaderPages(suffix) : nullptr;
    if (!loader) {
        if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            prompt::information(this, tr("Add page from file"),
                                tr("\"%1\" is a PDF document: its pages cannot be added from here. "
                                   "Open it as a document of its own.")
                                    .arg(QFileInfo(path).fileName()));
        return false;
    }
    loader->setLoading(true);
    const int count = loader->loadFile(path, m_sizePage);
    if (count <= 0)
        return false;

    registerPageMetaTypes();
    // The panel is the parent, so the window-modal dialog really blocks the tab while events run.
    QProgressDialog progress(tr("Add page..."), tr("Abort add"), 0, count, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    // Up to 1000 pages the flag is true; from 1001 on it is false for the whole file.
    const bool thumbnails = count < 1001;
    for (int i = 0; i < count; ++i) {
        // In a window-modal dialog setValue also processes events, so a click on the abort button
        // is seen by the check that follows.
        progress.setValue(i);
        if (progress.wasCanceled())
            break;
        const QVariant value = loader->getPages()->value(i);
        switch (loader->getType()) {
        case ImagePage:
            emit signalAppendImagePage(row, -1, value.value<QImage>(), thumbnails);
            break;
        case JsonPage: {
            // A value that is no page pair goes out with size -1 by -1, which Scene::addOwnPage
            // turns down as unusable.
            const QPair<QSizeF, QByteArray> pair = value.canConvert<JsonPagePair>()
                                                       ? value.value<JsonPagePair>()
                                                       : JsonPagePair(QSizeF(-1, -1), QByteArray());
            emit signalAppendJsonPage(row, -1, pair, thumbnails);
            break;
        }
        case PdfPage: {
            // loadPage counts from 1, while the getPages lookup above counts from 0.
            const std::shared_ptr<PdfPageBase> page = loader->loadPage(i + 1).value<std::shared_ptr<PdfPageBase>>();
            emit signalAppendPdfPage(row, -1, page.get(), thumbnails);
            break;
        }
        case TextPage:
            emit signalAppendTextPage(row, -1, value.toString(), thumbnails);
            break;
        default:
            break;
        }
        QCoreApplication::processEvents();
    }
    // Reaching the maximum resets and hides the dialog; after an abort this runs too, and the
    // pages already sent stay.
    progress.setValue(count);
    loader->clearPages();
    return true;
}

void PageWidget::on_AddPageFileTB_clicked()
{
    QStringList patterns;
    const QStringList filters = PluginsHandler::instance()->getFiltersFile();
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // The match is by substring: a filter holding "svgz" yields both *.svg and *.svgz when Qt
    // reads both.
    for (const QString &filter : filters)
        for (const QByteArray &format : formats)
            if (format != "pdf" && filter.contains(QString::fromLatin1(format)))
                patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QString nameFilter = tr("PDF File (*.pdf)");
    if (!patterns.isEmpty())
        nameFilter += QStringLiteral(";;") + tr("Images (%0)").arg(patterns.join(QLatin1Char(' ')));

    const QStringList files = filedialogs::getOpenFileNames(this, tr("Open File"), m_namePath, nameFilter);
    if (files.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString &file : files) {
        // Remembered before loading, so the next dialog starts in this folder even if the file
        // gives no page.
        m_namePath = QFileInfo(file).absolutePath();
        emit signalNamePathChange(m_namePath);
        loadFile(file);
    }
    QApplication::restoreOverrideCursor();
}

void PageWidget::scan()
{
    SaneCore::ScannerSelectDialog *dialog = SaneCore::ScannerSelectDialog::instance();
    if (prompt::exec(dialog) == QDialog::Accepted) {
        const qlonglong row = currentRow();
        const QList<QImage> images = dialog->images();
        for (const QImage &image : images)
            emit signalAppendImagePage(row, -1, image, true);
    }
    // Runs after a rejected dialog too.
    dialog->saveSettings();
}
