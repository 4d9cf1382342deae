#pragma once
// Fixtures of the PDF reader's tests: a small PDF writer for exact geometry, and helpers that
// make PDFs with the real tools (QPdfWriter, Ghostscript, LibreOffice, qpdf).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace fixtures {

// Objects are numbered from 1 in the order they are added; the writer computes the xref.
class PdfBuilder {
public:
    int add(const QByteArray &body)
    {
        m_objects.append(body);
        return m_objects.size();
    }
    int reserve() { return add(QByteArray()); }
    void set(int number, const QByteArray &body) { m_objects[number - 1] = body; }
    int addStream(const QByteArray &dict, const QByteArray &data)
    {
        return add("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
                   + "\nendstream");
    }

    // A document of pages sharing one Helvetica font F1 (and Courier F2, Times-Bold F3).
    struct Page {
        QByteArray content;
        QByteArray mediaBox = "0 0 612 792";
        QByteArray cropBox;
        int rotate = 0;
        QByteArray extraResources; // inside the resource dictionary
        QByteArray extraFonts;     // inside its font dictionary
        QByteArray extraEntries;   // inside the page dictionary
    };
    static QByteArray document(const QList<Page> &pages, const QByteArray &catalogExtra = QByteArray(),
                               const QByteArray &infoDict = QByteArray(), PdfBuilder *builder = nullptr)
    {
        PdfBuilder local;
        PdfBuilder &b = builder ? *builder : local;
        const int catalog = b.reserve();
        const int pagesObj = b.reserve();
        const int f1 = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        const int f2 = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
        const int f3 = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >>");
        QByteArray kids;
        for (const Page &p : pages) {
            const int content = b.addStream(QByteArray(), p.content);
            QByteArray page = "<< /Type /Page /Parent " + ref(pagesObj) + " /MediaBox [" + p.mediaBox + "]";
            if (!p.cropBox.isEmpty())
                page += " /CropBox [" + p.cropBox + "]";
            if (p.rotate)
                page += " /Rotate " + QByteArray::number(p.rotate);
            page += p.extraEntries;
            page += " /Resources << /Font << /F1 " + ref(f1) + " /F2 " + ref(f2) +  " /F3 " + ref(f3) + " " + p.extraFonts + " >> "
                    + p.extraResources + " >> /Contents " + ref(content) + " >>";
            kids += ref(b.add(page)) + " ";
        }
        b.set(pagesObj, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
        b.set(catalog, "<< /Type /Catalog /Pages " + ref(pagesObj) + " " + catalogExtra + " >>");
        const int info = infoDict.isEmpty() ? 0 : b.add(infoDict);
        return b.build(catalog, info);
    }

    QByteArray build(int catalog, int info = 0) const
    {
        QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        QList<int> offsets;
        for (int i = 0; i < m_objects.size(); ++i) {
            offsets.append(out.size());
            out += QByteArray::number(i + 1) + " 0 obj\n" + m_objects.at(i) + "\nendobj\n";
        }
        const int xref = out.size();
        out += "xref\n0 " + QByteArray::number(m_objects.size() + 1) + "\n0000000000 65535 f \n";
        for (int offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(m_objects.size() + 1) + " /Root " + ref(catalog);
        if (info)
            out += " /Info " + ref(info);
        out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

    static QByteArray ref(int n) { return QByteArray::number(n) + " 0 R"; }

private:
    QList<QByteArray> m_objects;
};

// A page writing "Before" in F1, then drawing forms nested `depth` deep, each drawing the next
// `fanout` times, the innermost a small square: fanout^depth squares in a few hundred bytes.
inline QByteArray nestedFormsPdf(int depth, int fanout)
{
    PdfBuilder b;
    int form = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 1 1 re f");
    for (int i = 0; i < depth; ++i)
        form = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X "
                               + PdfBuilder::ref(form) + " >> >>",
                           QByteArray("/X Do ").repeated(fanout));
    PdfBuilder::Page page;
    page.extraResources = "/XObject << /X " + PdfBuilder::ref(form) + " >>";
    page.content = "BT /F1 24 Tf 72 700 Td (Before) Tj ET /X Do";
    return PdfBuilder::document({page}, QByteArray(), QByteArray(), &b);
}

inline QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Text drawn by Qt's PDF writer (its fonts are embedded TrueType subsets).
inline QString qtPdf(const QString &path, const QStringList &lines)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14);
    painter.setFont(font);
    int y = 100;
    for (const QString &line : lines) {
        painter.drawText(72, y, line);
        y += 30;
    }
    painter.end();
    return path;
}

inline bool run(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace fixtures
