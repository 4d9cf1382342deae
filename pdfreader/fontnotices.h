#pragma once
// What the reader could not do with a document's fonts, told to the user once per document:
// every reader of the process (the view's and its workers') adds what it meets, the view takes
// what is new after a page is shown.
#include <QString>
#include <QStringList>

namespace fontnotices {

enum class Kind {
    TooLarge,   // a font stream unpacks beyond the bound: drawn in another face
    TooCostly,  // a program costs too much time or room to convert or draw: its words stay in the picture
    OverBudget, // the document's fonts fill what one document may add to the fonts directory
    NotWritten, // the fonts directory cannot be written: the words are shown in another face
};

// document: the reader's file name; font: the PDF font's name, or the reason for NotWritten.
void add(const QString &document, Kind kind, const QString &font);

// A document opened again is told again.
void reset(const QString &document);

// The messages of the kinds not yet told for the document, one each; empty when nothing new.
QStringList take(const QString &document);

} // namespace fontnotices
