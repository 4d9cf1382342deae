#pragma once
// The codes of the page panel's action tree. The tree holds them as its items' data and
// PageWidget::signalAction carries them to the main window and the tool bar as plain uint,
// so the numbers themselves are fixed: name a new action here, never renumber one.
#include <QtGlobal>

namespace actioncode {

constexpr uint None = 0; // a category row: not an action

// Create, split, reorder or edit the document.
constexpr uint AddPages = 101;
constexpr uint DeletePages = 102;
constexpr uint MergePdfs = 103;
constexpr uint SplitPdf = 104;
constexpr uint MergeFiles = 105;
constexpr uint ReorderPages = 106;
constexpr uint EditPdf = 107;
constexpr uint AddPageNumbers = 108;
constexpr uint NewFromScanner = 109;
constexpr uint NewFromCamera = 110;

// Convert to and from PDF.
constexpr uint ConvertTables = 201;
constexpr uint ConvertPresentations = 202;
constexpr uint ConvertImages = 203;
constexpr uint ConvertPdfA = 204;
constexpr uint ConvertTexts = 205;

// Protect and compress.
constexpr uint Redact = 301;
constexpr uint SetPassword = 302;
constexpr uint Sign = 303;
constexpr uint AddWatermark = 304;
constexpr uint AddStamp = 305;
constexpr uint Compress = 306;

// Recognise.
constexpr uint RecognizeScan = 401;
constexpr uint AddTextLayer = 402;

} // namespace actioncode
