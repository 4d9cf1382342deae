#pragma once
// Writes small PDF files with exactly the content the tests describe: hand-written content
// streams, image and form XObjects, fonts, crop boxes and page rotation.
#include <QByteArray>
#include <QList>
#include <QString>

class PdfFixture {
public:
    // Adds an indirect object and returns its number.
    int addObject(const QByteArray &body);
    // Adds a stream object; dict holds the entries without /Length.
    int addStream(const QByteArray &dict, const QByteArray &data);
    // A Flate-compressed grey image of w x h pixels, all of one value.
    int addGrayImage(int w, int h, unsigned char value = 0);
    // A form XObject drawing content with these resources.
    int addForm(const QByteArray &bbox, const QByteArray &matrix, const QByteArray &resources, const QByteArray &content);
    // A non-embedded standard font.
    int addStandardFont(const QByteArray &baseFont);
    // A page with this content; extra goes into the page dictionary (/CropBox, /Rotate, /Thumb).
    void addPage(double width, double height, const QByteArray &content, const QByteArray &resources = QByteArray(),
                 const QByteArray &extra = QByteArray());
    // Adds count pages sharing one content stream.
    void addPages(int count, double width, double height, const QByteArray &content);

    QByteArray data() const;
    bool save(const QString &path) const;

    static QByteArray ref(int object) { return QByteArray::number(object) + " 0 R"; }

private:
    QList<QByteArray> m_objects; // object i + 3 (1 catalog, 2 pages)
    QList<int> m_pages;
};
