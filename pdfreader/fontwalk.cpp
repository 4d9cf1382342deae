/*
 * Walks from a page or the document's form down to the font dictionaries reachable there and hands
 * them to callbacks. page() and form() are the ways in; both lead to resources(), which visits the
 * fonts first and then descends through resourcesObject() into forms, patterns and soft masks.
 * References go through resolve(), whose marks last as long as the walk, so a font shared by two
 * pages is reported for the first one alone.
 */
#include "pdfreader/fontwalk.h"

#include <Catalog.h>
#include <PDFDoc.h>
#include <Page.h>
#include <XRef.h>

// m_visited is sized through m_xref, which works because m_xref is declared before it. The max()
// keeps a negative object count from turning into a huge size_t.
FontWalk::FontWalk(PDFDoc *doc, Visit visit, VisitFonts visitFonts)
    : m_doc(doc), m_xref(doc->getXRef()), m_visit(std::move(visit)), m_visitFonts(std::move(visitFonts)),
      m_visited(size_t(std::max(0, m_xref->getNumObjects())), 0)
{
}

// Null stands both for an object already taken in this role and for a number outside the table, so
// callers need just their usual type check. An object written in place is copied and leaves no
// mark, as it has no number to mark.
Object FontWalk::resolve(const Object &nf, Role role)
{
    if (!nf.isRef())
        return nf.copy();
    const Ref ref = nf.getRef();
    // Role::Font is 7, so its bit is 128. The sixteen roles fill an unsigned short exactly; one
    // more needs a wider type here and in m_visited.
    const unsigned short bit = 1u << int(role);
    if (ref.num < 0 || size_t(ref.num) >= m_visited.size() || (m_visited[size_t(ref.num)] & bit))
        return Object(objNull);
    // Marked before the fetch and before the caller descends, so an object that leads back to
    // itself in the same role comes back null and the cycle ends.
    m_visited[size_t(ref.num)] |= bit;
    return m_xref->fetch(ref);
}

void FontWalk::page(int number)
{
    Page *page = m_doc->getPage(number);
    if (!page)
        return;
    if (Dict *dict = page->getResourceDict())
        resources(dict, 0);
    const Object annots = page->getAnnotsObject(m_xref);
    if (!annots.isArray())
        return;
    for (int i = 0; i < annots.arrayGetLength(); ++i) {
        const Object annot = resolve(annots.arrayGetNF(i), Role::Annot);
        if (annot.isDict())
            appearances(resolve(annot.dictLookupNF("AP"), Role::Appearances), 0);
    }
}

// An indirect AcroForm is marked by the first call, so a second call on the same walk finds
// nothing, whatever its defaults argument.
void FontWalk::form(bool defaults)
{
    const Object catalog = m_xref->getCatalog();
    if (!catalog.isDict())
        return;
    const Object acroForm = resolve(catalog.dictLookupNF("AcroForm"), Role::AcroForm);
    if (!acroForm.isDict())
        return;
    if (defaults)
        resourcesObject(acroForm.dictLookupNF("DR"), 0);
    fields(resolve(acroForm.dictLookupNF("Fields"), Role::Fields), 0, defaults);
}

void FontWalk::resourcesObject(const Object &nf, int depth)
{
    // A chain of nested forms, each its own object, is not a cycle: without a bound a hostile
    // file would exhaust the stack. Deeper forms are not drawn either.
    if (depth > kMaxNesting)
        return;
    const Object dict = resolve(nf, Role::Resources);
    if (dict.isDict())
        resources(dict.getDict(), depth);
}

void FontWalk::appearances(const Object &ap, int depth)
{
    if (!ap.isDict())
        return;
    // Normal, rollover and down appearances, each a form or a dictionary of states.
    for (const char *key : {"N", "R", "D"}) {
        const Object look = resolve(ap.dictLookupNF(key), Role::Appearance);
        if (look.isStream()) {
            resourcesObject(look.streamGetDict()->lookupNF("Resources"), depth + 1);
        } else if (look.isDict()) {
            for (int j = 0; j < look.dictGetLength(); ++j) {
                const Object state = resolve(look.dictGetValNF(j), Role::Appearance);
                if (state.isStream())
                    resourcesObject(state.streamGetDict()->lookupNF("Resources"), depth + 1);
            }
        }
    }
}

void FontWalk::fields(const Object &list, int depth, bool defaults)
{
    // Marks stop a list that contains itself, but not a long chain of distinct Kids; the depth
    // bound protects the stack from those. Depths 0 to 32 are walked.
    if (!list.isArray() || depth > 32)
        return;
    for (int i = 0; i < list.arrayGetLength(); ++i) {
        const Object field = resolve(list.arrayGetNF(i), Role::Field);
        if (!field.isDict())
            continue;
        appearances(resolve(field.dictLookupNF("AP"), Role::Appearances), 0);
        if (defaults)
            resourcesObject(field.dictLookupNF("DR"), 0);
        fields(resolve(field.dictLookupNF("Kids"), Role::Fields), depth + 1, defaults);
    }
}

void FontWalk::font(const Object &nf, int depth)
{
    // Taken before resolving, since the dictionary that comes back no longer tells which object it
    // was.
    const Ref ref = nf.isRef() ? nf.getRef() : Ref::INVALID();
    const Object dict = resolve(nf, Role::Font);
    if (!dict.isDict())
        return;
    m_visit(ref, dict.getDict());
    // A Type 3 font draws its glyphs with resources of its own.
    if (dict.dictLookup("Subtype").isName("Type3"))
        resourcesObject(dict.dictLookupNF("Resources"), depth + 1);
}

void FontWalk::resources(Dict *dict, int depth)
{
    const Object fonts = resolve(dict->lookupNF("Font"), Role::Fonts);
    if (fonts.isDict()) {
        for (int i = 0; i < fonts.dictGetLength(); ++i)
            font(fonts.dictGetValNF(i), depth);
        // By now the indirect fonts of this dictionary have been visited, here or earlier in the
        // walk, so the callback can look up what it stored for them.
        if (m_visitFonts)
            m_visitFonts(fonts.getDict());
    }
    const Object xobjects = resolve(dict->lookupNF("XObject"), Role::XObjects);
    if (xobjects.isDict()) {
        for (int i = 0; i < xobjects.dictGetLength(); ++i) {
            const Object x = resolve(xobjects.dictGetValNF(i), Role::XObject);
            if (x.isStream())
                resourcesObject(x.streamGetDict()->lookupNF("Resources"), depth + 1);
        }
    }
    const Object patterns = resolve(dict->lookupNF("Pattern"), Role::Patterns);
    if (patterns.isDict()) {
        for (int i = 0; i < patterns.dictGetLength(); ++i) {
            const Object p = resolve(patterns.dictGetValNF(i), Role::Pattern);
            if (p.isStream())
                resourcesObject(p.streamGetDict()->lookupNF("Resources"), depth + 1);
        }
    }
    const Object states = resolve(dict->lookupNF("ExtGState"), Role::ExtGStates);
    if (states.isDict()) {
        for (int i = 0; i < states.dictGetLength(); ++i) {
            const Object gs = resolve(states.dictGetValNF(i), Role::ExtGState);
            if (!gs.isDict())
                continue;
            const Object mask = resolve(gs.dictLookupNF("SMask"), Role::SoftMask);
            if (!mask.isDict())
                continue;
            // Shares the XObject role with painted forms, so a form used both ways is descended
            // into once.
            const Object group = resolve(mask.dictLookupNF("G"), Role::XObject);
            if (group.isStream())
                resourcesObject(group.streamGetDict()->lookupNF("Resources"), depth + 1);
        }
    }
}
