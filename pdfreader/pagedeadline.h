#pragma once
// The time one drawing or reading of a page may take. The kit asks between operators; our
// devices ask within a text operator too, before each character, since one operator can show
// thousands of glyphs and one glyph of a hostile font can take a second to draw. A font whose
// glyphs cost more than a budget on one page is not drawn further on that page.
// Included by the reader's source files only.
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <set>
#include <unordered_map>

class GfxFont;

class PageDeadline {
public:
    // What the glyphs of one font may cost on one page.
    static constexpr qint64 kGlyphBudgetMs = 2000;

    PageDeadline(int limitMs, const std::atomic<bool> *cancel, const QString &document);
    ~PageDeadline();
    PageDeadline(const PageDeadline &) = delete;
    PageDeadline &operator=(const PageDeadline &) = delete;

    // The page being drawn on this thread, or none.
    static PageDeadline *current();

    // Whether the page is to stop: its time is up, or it was cancelled. Asked by the kit.
    bool passed();
    static bool passed(void *deadline) { return static_cast<PageDeadline *>(deadline)->passed(); }
    bool stopped() const { return m_stopped; }
    bool cancelled() const { return m_cancelled; }

    // Whether a glyph of font may still be drawn on this page.
    bool mayDraw(const GfxFont *font);
    // A glyph of font took this long to draw.
    void drawn(const GfxFont *font, qint64 nanoseconds);

private:
    QDeadlineTimer m_deadline;
    const std::atomic<bool> *m_cancel;
    QString m_document;
    bool m_stopped = false;
    bool m_cancelled = false;
    PageDeadline *m_outer;
    std::unordered_map<const GfxFont *, qint64> m_glyphNs;
    std::set<const GfxFont *> m_tooCostly;
};
