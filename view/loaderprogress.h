#pragma once
// The page panel's side of a loader's pages: the walk under a cancellable progress dialog, and
// why a PDF adds no page.
#include "document/loaderpagewalk.h"

#include <QString>

class QWidget;

// Returns the number of pages handed on (fewer than count after a cancel). The dialog's parent
// is the view or tab that runs the walk, so its window modality holds while events run.
int walkLoaderPages(LoaderPages *loader, int count, QWidget *parent, const QString &label, const QString &cancel,
                    const LoaderPageSink &sink);

// Says why a chosen PDF adds no page: no page loader reads PDFs, they open as documents.
// False (and nothing said) for any other file.
bool explainPdfChoice(QWidget *parent, const QString &title, const QString &path);
