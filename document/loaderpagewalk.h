#pragma once
// Hands every page a loader has read to the one who adds it, told each page's turn, and empties
// the loader afterwards (also after a cancel).
#include "loaderpages.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

struct LoaderPageSink {
    std::function<void(const QImage &)> image;
    std::function<void(const QString &)> text;
    std::function<void(const JsonPagePair &)> json;
    std::function<void(const std::shared_ptr<PdfPageBase> &)> pdf;
};

// Told each page's index before its turn: false stops it. Returns the number of pages handed on
// (fewer than count after a cancel).
int walkLoaderPages(LoaderPages *loader, int count, const std::function<bool(int index)> &progress,
                    const LoaderPageSink &sink);

// True when the file's suffix is "pdf" in any letter case ("SCAN.PDF" is a PDF).
bool isPdfFileName(const QString &path);

// The page loader registered for the file's suffix, or none.
LoaderPages *loaderForFile(const QString &path);

// Thumbnails only while a file has at most this many pages.
constexpr int kMaxThumbnailPages = 1000;
