#pragma once
// The reader's rules that need no PDF kit: how a PDF font name reads as a Qt style, how a
// word's characters become text, where a word's item lies, and how metadata dates read.
#include <QByteArray>
#include <QRectF>
#include <QString>

struct PdfFontStyle {
    bool fixed = false;
    bool serif = false;
    bool bold = false;
    bool italic = false;
    // The name without subset tag and style suffix: what a font face is looked up by.
    QByteArray base;
};

// Font-descriptor flags of the PDF standard.
enum PdfFontFlag { PdfFixedPitch = 1, PdfSerif = 2, PdfItalic = 64, PdfForceBold = 262144 };

// Starts from the flags, then reads the subset tag, the style suffix and a standard family
// from the name (an empty name leaves the flags alone).
PdfFontStyle analysePdfFontName(const QByteArray &name, int flags);

// A private-use small capital or old-style figure as its plain character, others unchanged.
unsigned int pdfPlainCodePoint(unsigned int c);
// A word's code points as text: the private-use forms of small capitals and old-style
// figures become their plain letters; code points are encoded as RFC 2279 UTF-8.
QString pdfWordText(const unsigned int *chars, int count);

// Whether a word's character is a mark (an accent) that belongs with the letter before it.
bool pdfIsMark(unsigned int c);
// Whether two characters of a word stand on one baseline at one size, so that one item draws
// both; sizes and baselines in points.
bool pdfSameRun(double baseline0, double size0, double baseline1, double size1);

// The item rectangle of a word, in pixels, from its box and baseline in points (72 dpi device
// space). The item draws its text `margin` pixels in from its left and its first baseline
// `baselineBelowTop` pixels below its top: placed so that the text starts at the word's left
// edge and stands on the word's baseline, fitted to the word's width.
QRectF pdfWordGeometry(double xMin, double xMax, double yMax, double baseline, double margin,
                       double baselineBelowTop);

// Dates of XMP (YYYY-MM-DDThh:mm:ss...) and of the Info dictionary (D:YYYYMMDDHHmmSS...),
// formatted with strftime "%c" as local time; an empty string when the rule fails.
QString xmpDateText(const QString &text);
QString pdfDateText(const QByteArray &text);
