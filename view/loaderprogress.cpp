/*
 * Joins a loader's page walk to a progress dialog, and tells the user why a PDF was refused. The
 * overload with a parent widget supplies the progress callback to the overload that does the
 * walking.
 */
#include "view/loaderprogress.h"

#include "core/prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

bool explainPdfChoice(QWidget *parent, const QString &title, const QString &path)
{
    if (!isPdfFileName(path))
        return false;
    const QFileInfo info(path);
    prompt::information(parent, title,
                        QCoreApplication::translate("LoaderPages",
                                                    "\"%1\" is a PDF document: its pages cannot be added from here. "
                                                    "Open it as a document of its own.")
                            .arg(info.fileName()));
    return true;
}

int walkLoaderPages(LoaderPages *loader, int count, QWidget *parent, const QString &label, const QString &cancel,
                    const LoaderPageSink &sink)
{
    QProgressDialog progress(label, cancel, 0, count, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    const int done = walkLoaderPages(
        loader, count,
        [&progress](int i) {
            // For a window-modal dialog setValue() also processes events, so a click on Cancel is
            // noticed by the test that follows.
            progress.setValue(i);
            return !progress.wasCanceled();
        },
        sink);
    // Reaching the maximum resets and hides the dialog, also when the walk ended early.
    progress.setValue(count);
    return done;
}
