#pragma once
// Embedded font programs rewritten as TrueType files in the fonts directory, shared by every
// reader of the process (the view's and its workers'). A conversion is named by what it
// depends on (the program and how the PDF reads it), and its file by that name: a program is
// converted and stored once however many font entries, readers, documents or sessions use it,
// and a reader that asks for one being converted waits for it. What one document may add to
// the fonts directory is bounded, as is the time a conversion may take, and every reader of a
// document gets the same answer for a font, so the words and the page pictures always agree
// on which characters are drawn by text.
#include "pdfreader/truetypewriter.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QString>

#include <functional>

namespace fontconversions {

// What one document's fonts may take in the fonts directory, counting the files it reuses.
constexpr qint64 kDocumentBytes = 16 * 1024 * 1024;
// How long one conversion may take.
constexpr int kConversionMs = 2000;

// What a conversion depends on: the program and how the PDF reads it.
QByteArray key(const QByteArray &program, FontOutlines::Style style, const QMap<uint, uint> &unicodeToGlyph,
               const QHash<uint, int> &advances);

struct Published {
    enum Result {
        Done,         // path holds the font, under family
        Failed,       // the program cannot be converted
        BeyondLimits, // the program holds more than one conversion may write
        TooCostly,    // its conversion took too long, or the page had no time left for it
        OverBudget,   // the document's fonts already take all it may add
        NotWritten,   // the file could not be written: error says why
    };
    Result result = Failed;
    QString path;
    QString family;
    QString error;
};

struct Request {
    QByteArray key;
    QString document;  // whose fonts: the reader's file
    QString directory; // the fonts directory
    QString name;      // the PDF font's name, which the family begins with
    // May a conversion start? False when the caller's page has spent its time for conversions.
    bool mayStart = true;
    // Converts within the bytes and the time given; tables refused beyond them say so.
    std::function<TrueTypeTables(qint64 maxBytes, const QDeadlineTimer &deadline)> convert;
};

// The file for the request's key: found in the directory, or converted and written there.
Published publish(const Request &request);

// The document is opened anew: what held for it alone (its room, a disk that was full, the
// time its pages had) is asked again.
void forgetDocument(const QString &document);

// How many conversions ran in this process (for tests).
int conversionsRun();

} // namespace fontconversions
