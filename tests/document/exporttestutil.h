#pragma once
// Helpers of the export tests: the real reading tools (poppler-utils, qpdf), stand-in tools put
// first on the search path, and a document view filled from a generated PDF.
#include "documenttestutil.h"

#include "core/processrunner.h"
#include "view/scene.h"
#include "pdfreader/xpdfparser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>

namespace exporttest {

inline QString output(const QString &program, const QStringList &arguments)
{
    ProcessOptions options;
    options.timeoutMs = 180000;
    return QString::fromUtf8(runProcess(program, arguments, options).standardOutput);
}

inline int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(output("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page sizes in whole points, in page order.
inline QList<QSize> pageSizes(const QString &pdf)
{
    QList<QSize> sizes;
    const QString info = output("pdfinfo", {"-f", "1", "-l", "999", pdf});
    QRegularExpressionMatchIterator it =
        QRegularExpression("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)").globalMatch(info);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

inline QString text(const QString &pdf, int page = 0, const QStringList &extra = {})
{
    QStringList arguments = extra;
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    return output("pdftotext", arguments << pdf << "-");
}

// One page rendered at 72 dpi, so that a pixel is a point.
inline QImage render(const QString &pdf, int page, const QString &dir)
{
    const QString base = dir + "/render" + QString::number(page);
    output("pdftoppm", {"-r", "72", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                        "-png", pdf, base});
    QImage image(base + ".png");
    QFile::remove(base + ".png");
    return image;
}

inline QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An executable shell script named `name` in dir.
inline bool standIn(const QString &dir, const QString &name, const QByteArray &body)
{
    QFile file(dir + "/" + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/bash\n" + body);
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Puts a directory first on the search path (or makes it the whole path) for a scope.
class SearchPath {
public:
    explicit SearchPath(const QString &dir, bool only = false) : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", only ? dir.toLocal8Bit() : dir.toLocal8Bit() + ":" + m_saved);
    }
    ~SearchPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// A view holding a generated PDF of n pages as its saved, unmodified file, page 1 on screen.
inline void openGenerated(Scene &view, const QString &pdf)
{
    view.openPdfFile(pdf);
    view.setNameFile(pdf);
    view.loadScene(view.document()->pages().order().value(0));
}

} // namespace exporttest
