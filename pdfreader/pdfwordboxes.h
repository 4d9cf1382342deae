#pragma once
// The words of a PDF's pages as Poppler's own text tools see them, each with its box and the
// font it is drawn in: what the fidelity measure compares the program's pages against.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class PdfWordBoxes {
public:
    struct Word {
        QString text;
        QRectF box;   // points, top-left origin, as the page is shown
        QString font; // "name (type, embedded)"
    };

    explicit PdfWordBoxes(const QString &file);
    ~PdfWordBoxes();
    PdfWordBoxes(const PdfWordBoxes &) = delete;
    PdfWordBoxes &operator=(const PdfWordBoxes &) = delete;

    bool isOk() const;
    int pageCount() const;
    // The crop box in points as the page is shown (sides swapped for a quarter turn).
    QSizeF pageSize(int page) const;
    // The page's words at 72 dpi with the page's own rotation, as every viewer shows it.
    QList<Word> words(int page);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
