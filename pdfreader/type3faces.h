#pragma once
// Type 3 fonts written as fonts of outlines. A Type 3 glyph is a little drawing (of a TeX bitmap
// font: one picture mask); drawn as such into a PDF, every glyph of every page becomes an image
// placement of its own, which the next tool reading the file pays for hundreds of thousands of
// times. A font made of the glyphs' outlines (a mask's pixels traced along their edges, so the
// glyph stays as sharp as its bitmap) is written once and its glyphs placed as text.
// Included by the reader's source files only.
#include <QHash>
#include <QRawFont>
#include <QString>

#include <memory>

class GfxFont;
class PDFDoc;

class Type3Faces {
public:
    struct Face {
        QRawFont font;        // at the size that draws one unit of glyph space per unit
        QHash<int, quint32> glyphOf; // character code -> glyph
    };

    // document: the reader's file (whose room in the fonts directory a face takes).
    Type3Faces(PDFDoc *doc, const QString &document);
    ~Type3Faces();
    Type3Faces(const Type3Faces &) = delete;
    Type3Faces &operator=(const Type3Faces &) = delete;

    // The face of a Type 3 font, made the first time it is asked for; null when its glyphs are
    // not all shapes of the text's colour (masks and filled paths), when it could not be
    // made, or off the GUI thread (which alone registers fonts).
    const Face *face(GfxFont *font);

private:
    std::shared_ptr<Face> make(GfxFont *font);

    PDFDoc *m_doc;
    QString m_document;
    QHash<QString, std::shared_ptr<Face>> m_faces; // by font object; null where none
};
