// Adding pages to the open document: from files through the page loaders, and from a scanner.
#include "view/pagewidget.h"

#include "core/filedialogs.h"
#include "core/pluginshandler.h"
#include "core/prompt.h"
#include "view/loaderprogress.h"
#include "scanning/scannerselectdialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>

bool PageWidget::loadFile(const QString &path)
{
    // Read once, before the walk: the pages of the file all carry this row, even if the current
    // row changes while they are being added.
    const qlonglong row = currentRow();
    LoaderPages *loader = loaderForFile(path);
    if (!loader) {
        explainPdfChoice(this, tr("Add page from file"), path);
        return false;
    }
    loader->setLoading(true);
    const int count = loader->loadFile(path, m_sizePage);
    if (count <= 0)
        return false;

    // Decided once from the page count for the whole file, so a file never gets thumbnails for
    // only some of its pages.
    const bool thumbnails = count <= kMaxThumbnailPages;
    // The callbacks capture row and thumbnails by reference, so the sink must not be kept or
    // called after this function returns.
    LoaderPageSink sink;
    sink.image = [&](const QImage &image) { emit signalAppendImagePage(row, -1, image, thumbnails); };
    sink.text = [&](const QString &text) { emit signalAppendTextPage(row, -1, text, thumbnails); };
    sink.json = [&](const JsonPagePair &pair) { emit signalAppendJsonPage(row, -1, pair, thumbnails); };
    sink.pdf = [&](const std::shared_ptr<PdfPageBase> &page) { emit signalAppendPdfPage(row, -1, page, thumbnails); };
    // The panel is the parent, so the window-modal dialog really blocks the tab while events run.
    walkLoaderPages(loader, count, this, tr("Add page..."), tr("Abort add"), sink);
    emit signalPagesAdded(path);
    return true;
}

void PageWidget::on_AddPageFileTB_clicked()
{
    QStringList patterns;
    const QStringList filters = PluginsHandler::instance()->getFiltersFile();
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // The match is by substring, so a filter naming "*.tiff" brings in both *.tif and *.tiff when
    // Qt can read both. PDF is skipped here because it has an entry of its own.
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
    // Set only after the cancelled dialog has returned, because each override cursor needs exactly
    // one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString &file : files) {
        // Updated before loading, so the next dialog opens in the folder of the last file even if
        // that file could not be added.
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
        // Read after the dialog closes, so the scans refer to the row that is current at that
        // moment.
        const qlonglong row = currentRow();
        const QList<QImage> images = dialog->images();
        for (const QImage &image : images)
            emit signalAppendImagePage(row, -1, image, true);
    }
    // Runs after a cancel as well, so settings changed in the dialog are kept either way.
    dialog->saveSettings();
}
