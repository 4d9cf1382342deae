#pragma once
// The kit reads the streams of an embedded font whole (the program, its ToUnicode map, its
// CMap and CID-to-glyph map), however large they unpack, and a few kilobytes of a file can
// unpack to gigabytes. Each such stream a page reaches is measured first, unpacking at most a
// bound; one beyond it, or beyond what one document's fonts may unpack to in all, is hidden
// from the kit in that document's cross-reference table, so nothing reads it: its font is
// drawn in another face. So is a CFF or Type 1 program whose glyphs cost the font engine more
// to load than any real font's, which nothing could interrupt within a glyph. Verdicts are shared by every reader of the same file in the process,
// so the view and its workers always agree on which fonts are drawn from their programs.
// Included by the reader's source files only.
#include <QString>

#include <memory>
#include <set>

class Dict;
class FontWalk;
class PDFDoc;

class FontStreamGuard {
public:
    static constexpr long long kMaxStreamBytes = 32LL * 1024 * 1024;
    static constexpr long long kMaxDocumentBytes = 128LL * 1024 * 1024;

    // file: the document's path, as its readers are made with.
    explicit FontStreamGuard(const QString &file);
    ~FontStreamGuard();
    FontStreamGuard(const FontStreamGuard &) = delete;
    FontStreamGuard &operator=(const FontStreamGuard &) = delete;

    // Before the kit draws or reads a page (1-based) of doc: every font it reaches. Cheap for
    // a page done before.
    void guardPage(PDFDoc *doc, int page);
    // The fonts of the form's fields and default resources, which the kit draws from too.
    void guardForm(PDFDoc *doc);
    // A document opened afresh from the same file hides the same streams.
    void reapply(PDFDoc *doc);

private:
    void font(PDFDoc *doc, Dict *font);
    // programKey: the descriptor's key when the stream is a program, whose glyphs' cost is
    // read too.
    void stream(PDFDoc *doc, const QString &fontName, const class Object &nf, const char *programKey = nullptr);
    void bind(PDFDoc *doc);

    QString m_file;
    PDFDoc *m_boundDoc = nullptr;
    std::unique_ptr<FontWalk> m_walk;
    std::set<int> m_pagesDone;
    bool m_formDone = false;
};
