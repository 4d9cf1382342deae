/*
 * Assembles small PDF files in memory and writes them out with a plain cross-reference table. The
 * add functions append object bodies to one list and return the object's number, which callers put
 * into later dictionaries through ref(); page numbers are collected in a second list. data() sets
 * the catalog and the page tree in front and works out the offsets afresh at each call, and save()
 * writes that result to a file. Bodies go in as given, with no check of their syntax.
 */
#include "pdffixture.h"

#include <QFile>

int PdfFixture::addObject(const QByteArray &body)
{
    m_objects.append(body);
    // The size is read after the append, so the first body gets 1 + 2 = 3. Numbers 1 and 2 belong
    // to the catalog and the page tree.
    return m_objects.size() + 2;
}

int PdfFixture::addStream(const QByteArray &dict, const QByteArray &data)
{
    // The length counts the data alone, not the line break put before endstream.
    return addObject("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
                     + "\nendstream");
}

int PdfFixture::addGrayImage(int w, int h, unsigned char value)
{
    QByteArray pixels(w * h, char(value));
    QByteArray z = qCompress(pixels).mid(4); // zlib stream without Qt's length prefix
    return addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height "
                         + QByteArray::number(h) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                     z);
}

int PdfFixture::addForm(const QByteArray &bbox, const QByteArray &matrix, const QByteArray &resources,
                        const QByteArray &content)
{
    return addStream("/Type /XObject /Subtype /Form /BBox [" + bbox + "] /Matrix [" + matrix + "] /Resources << "
                         + resources + " >>",
                     content);
}

int PdfFixture::addStandardFont(const QByteArray &baseFont)
{
    return addObject("<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont + " /Encoding /WinAnsiEncoding >>");
}

void PdfFixture::addPage(double width, double height, const QByteArray &content, const QByteArray &resources,
                         const QByteArray &extra)
{
    const int stream = addStream(QByteArray(), content);
    m_pages.append(addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " "
                             + QByteArray::number(height) + "] /Resources << " + resources + " >> /Contents "
                             + ref(stream) + " " + extra + " >>"));
}

void PdfFixture::addPages(int count, double width, double height, const QByteArray &content)
{
    // These pages have no resources, so the shared content cannot name fonts or images.
    const int stream = addStream(QByteArray(), content);
    for (int i = 0; i < count; ++i)
        m_pages.append(addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " "
                                 + QByteArray::number(height) + "] /Contents " + ref(stream) + " >>"));
}

QByteArray PdfFixture::data() const
{
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray kids;
    for (int p : m_pages)
        kids += ref(p) + " ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) + " >>";
    objects += m_objects;

    // Bytes above 127 in a comment on the second line mark the file as binary.
    QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of its first byte.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = out.size();
    // The extra entry is object 0, the head of the free list. Each entry must be exactly 20 bytes
    // long, hence the blank before the line break.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

bool PdfFixture::save(const QString &path) const
{
    QFile f(path);
    // Flushing here makes a write error that buffering would hide count as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data()) >= 0 && f.flush();
}
