// The plug-in's PDF document: opening, page count and sizes, renders, saving and the logs.
#include "documentpdf.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include "picturelimits.h"

#include <climits>
#include <cmath>

namespace {

// The line must bring its own line break, as the callers' texts do.
QString appendLine(QString &log, const QString &line)
{
    log += line;
    return line;
}

} // namespace

DocumentPDF::DocumentPDF() = default;

DocumentPDF::~DocumentPDF() { closeDocument(); }

bool DocumentPDF::loadDocument(QString path, QString password)
{
    // A missing file is turned away before the engine is touched, so a document that is already
    // open stays as it is.
    if (!QFile::exists(path))
        return false;
    if (!m_engine.open(path, password)) {
        qDebug() << "Не удалось открыть файл";
        return false;
    }
    appendLine(m_loadLog, QStringLiteral("Load file - %1\n").arg(path));
    return true;
}

bool DocumentPDF::needsPassword() const { return m_engine.needsPassword(); }

bool DocumentPDF::createDocument() { return m_engine.create(); }

void DocumentPDF::closeDocument() { m_engine.close(); }

bool DocumentPDF::isOk() { return m_engine.isOpen(); }

// Each successful call also adds a line to the load log, so asking twice logs the count twice.
qint64 DocumentPDF::getNumPages()
{
    if (!m_engine.isOpen())
        return 0;
    qint64 count = m_engine.pageCount();
    appendLine(m_loadLog, QStringLiteral("Count page - %1\n").arg(count));
    return count;
}

bool DocumentPDF::saveDocument(const QString &path)
{
    if (!m_engine.isOpen())
        return false;
    QSaveFile file(path);
    // Unbuffered: Qt 5's QSaveFile ignores a failure to flush its buffer at commit() and would
    // put a cut-short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // A short write counts as a failure: if 4096 bytes are offered and 1000 taken, the callback
    // returns false.
    bool written = m_engine.save([&file](const char *data, size_t size) {
        return file.write(data, qint64(size)) == qint64(size);
    });
    // commit() runs only after a complete write, because it is the step that replaces the old
    // file. After a failed write the temporary file is dropped and the target keeps its former
    // content.
    bool ok = written && file.commit();
    if (!written)
        file.cancelWriting();
    if (ok)
        appendLine(m_saveLog, QStringLiteral("Save file - %1\n").arg(path));
    return ok;
}

QString DocumentPDF::loadInfo() { return m_loadLog; }

QString DocumentPDF::saveInfo() { return m_saveLog; }

QImage DocumentPDF::getPageFull(qint64 n)
{
    QSizeF size;
    // The range is checked before the cast to int, which would otherwise turn page 4294967296 into
    // page 0.
    if (n < 0 || n > INT_MAX || !m_engine.pageSize(int(n), &size)) {
        qDebug() << "Не удалось загрузить страницу";
        return QImage();
    }
    // Whole points first, then five pixels per point, within the page picture budget.
    const QSize pixels = picturelimits::pageSizeWithinBudget(std::trunc(size.width()) * 5.0,
                                                             std::trunc(size.height()) * 5.0);
    // A side under one point truncates to 0 and gives no picture. A page of 595.28 x 841.89 points
    // becomes 2975 x 4205 pixels, some 12.5 million and within the default budget of 20 million;
    // one of 841.89 x 1190.55 would need 4205 x 5950 and is scaled to 3759 x 5319.
    if (pixels.isEmpty())
        return QImage();
    return rendered(n, pixels);
}

QImage DocumentPDF::getPageThumbnail(qint64 n)
{
    QSizeF size;
    if (n < 0 || n > INT_MAX || !m_engine.pageSize(int(n), &size)) {
        qDebug() << "Не удалось загрузить страницу";
        return QImage();
    }
    // The size the page's thumbnail declares, within the same budget.
    const QSize declared = m_engine.thumbnailSize(int(n));
    // A page without a usable thumbnail size gives a null image; no size is made up from the page
    // itself.
    if (declared.isEmpty())
        return QImage();
    return rendered(n, picturelimits::pageSizeWithinBudget(declared.width(), declared.height()));
}

QImage DocumentPDF::rendered(qint64 n, const QSize &pixels)
{
    // renderStopped() is asked straight after render(), before another render can change the
    // answer. The warning counts pages from 1 and turns the limit from milliseconds into seconds.
    const QImage image = m_engine.render(int(n), pixels);
    if (m_engine.renderStopped())
        qWarning().noquote() << QStringLiteral("Page %1 took longer than %2 s to draw and is shown empty.")
                                    .arg(n + 1)
                                    .arg(pdfengine::Engine::renderTimeLimit() / 1000.0);
    return image;
}

// Sizes are returned unrounded, unlike in getPageFull(); a pair of zeros means that no document is
// open or the page cannot be read.
QPair<double, double> DocumentPDF::sizePage(qint64 n)
{
    QSizeF size;
    if (!m_engine.isOpen() || n < 0 || n > INT_MAX || !m_engine.pageSize(int(n), &size))
        return qMakePair(0.0, 0.0);
    return qMakePair(size.width(), size.height());
}
