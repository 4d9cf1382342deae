#pragma once
// The kit reads the streams of an embedded font whole (the program, its ToUnicode map, its
// CMap and CID-to-glyph map), however large they unpack, and a few kilobytes of a file can
// unpack to gigabytes. Each such stream a page reaches is measured first, unpacking at most a
// bound; one beyond it, or beyond what one document's fonts may unpack to in all, is hidden
// from the kit in that document's cross-reference table, so nothing reads it: its font is
// drawn in another face. So is a CFF or Type 1 program whose glyphs cost the font engine more
// to load than any real font's, which nothing could interrupt within a glyph. Verdicts are shared by every reader of the same file in the process,
// so the view and its workers always agree on which fonts are drawn from their programs.
// The kit makes every entry of a resource dictionary's fonts anew each time it enters those
// resources, reading their maps (and a Type 1 or CFF font's program) whole, outside the page's
// deadline: what one dictionary's entries read in all is bounded too, a stream named by many
// entries counting as often, and CMaps that use one another are followed no further than the
// kit can.
// Included by the reader's source files only.
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

class Dict;
class FontWalk;
class PDFDoc;

class FontStreamGuard {
public:
    static constexpr long long kMaxStreamBytes = 32LL * 1024 * 1024;
    static constexpr long long kMaxDocumentBytes = 128LL * 1024 * 1024;
    // What making the fonts of one resource dictionary may read: a real page's maps and
    // programs take a few MB.
    static constexpr long long kMaxMakeBytes = 16LL * 1024 * 1024;
    // CMaps using one another: the kit follows the chain without bound, by recursion.
    static constexpr int kMaxCMapChain = 8;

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
    // What the kit reads whole each time it makes a font.
    struct Make {
        QString font;
        std::vector<std::pair<int, int>> streams;
    };

    // Measures every stream of the font; answers those its making reads.
    Make font(PDFDoc *doc, Dict *font);
    // Hides the streams the fonts of one resource dictionary would read beyond kMaxMakeBytes.
    void fonts(PDFDoc *doc, Dict *fonts);
    // programKey: the descriptor's key when the stream is a program, whose glyphs' cost is
    // read too.
    void stream(PDFDoc *doc, const QString &fontName, const class Object &nf, const char *programKey = nullptr);
    // The chain of CMaps starting at nf, measured and cut where the kit could not follow it.
    void cmaps(PDFDoc *doc, const QString &fontName, const class Object &nf, Make *make);
    void bind(PDFDoc *doc);

    QString m_file;
    PDFDoc *m_boundDoc = nullptr;
    std::unique_ptr<FontWalk> m_walk;
    std::set<int> m_pagesDone;
    std::map<std::pair<int, int>, Make> m_makes; // by font object
    bool m_formDone = false;
};
