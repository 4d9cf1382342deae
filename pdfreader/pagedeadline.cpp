/*
 * Keeps a per-thread chain of page deadlines, linked through m_outer, so that devices reach the
 * innermost one through current(). passed() latches its answer, and the times given to drawn()
 * decide what mayDraw() refuses.
 */
#include "pdfreader/pagedeadline.h"

#include "pdfreader/fontnotices.h"

#include <GfxFont.h>

namespace {

thread_local PageDeadline *t_current = nullptr;

} // namespace

PageDeadline::PageDeadline(int limitMs, const std::atomic<bool> *cancel, const QString &document)
    : m_deadline(limitMs), m_cancel(cancel), m_document(document), m_outer(t_current)
{
    t_current = this;
}

PageDeadline::~PageDeadline()
{
    t_current = m_outer;
}

PageDeadline *PageDeadline::current()
{
    return t_current;
}

bool PageDeadline::passed()
{
    if (!m_stopped && m_cancel && *m_cancel)
        m_stopped = m_cancelled = true;
    if (!m_stopped && m_deadline.hasExpired())
        m_stopped = true;
    return m_stopped;
}

bool PageDeadline::mayDraw(const GfxFont *font)
{
    return !passed() && !m_tooCostly.count(font);
}

void PageDeadline::drawn(const GfxFont *font, qint64 nanoseconds)
{
    qint64 &spent = m_glyphNs[font];
    spent += nanoseconds;
    // The bound is 2,000,000,000 ns, itself still allowed. insert() succeeds once per font, so one
    // notice goes out.
    if (spent <= kGlyphBudgetMs * 1000000 || !m_tooCostly.insert(font).second)
        return;
    fontnotices::add(m_document, fontnotices::Kind::TooCostly,
                     font && font->getName() ? QString::fromUtf8(font->getName()->c_str()) : QStringLiteral("?"));
}
