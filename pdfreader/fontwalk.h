#pragma once
// The font dictionaries a page or a document reaches: the page's resources, the forms,
// patterns and soft masks they draw, Type 3 fonts' own resources, the appearances of
// annotations and form fields, and the form's default resources. Each indirect object is
// visited once per walk for each thing it is taken as (a file may name one object as a font
// and as a graphics state, say: neither way may hide the other), and nesting is bounded, so a
// hostile file costs no more than its objects. Included by the reader's source files only.
#include <Object.h>

#include <functional>
#include <vector>

class PDFDoc;

class FontWalk {
public:
    // ref is the font's object, or an invalid Ref for a font written in place.
    using Visit = std::function<void(Ref ref, Dict *font)>;
    // A resource dictionary's Font dictionary, after its fonts were visited: the kit makes
    // every one of its entries each time it enters those resources, a font named twice twice.
    using VisitFonts = std::function<void(Dict *fonts)>;

    FontWalk(PDFDoc *doc, Visit visit, VisitFonts visitFonts = nullptr);

    // The fonts of one page (1-based), annotations included.
    void page(int number);
    // The fonts of the document's form: its fields' appearances and, with defaults, the
    // default resources the kit draws a field from when it makes the field's appearance.
    void form(bool defaults);

private:
    // What an object is reached as.
    enum class Role {
        Annot, Appearances, Appearance, AcroForm, Fields, Field, Resources, Font,
        Fonts, XObjects, XObject, Patterns, Pattern, ExtGStates, ExtGState, SoftMask,
    };

    Object resolve(const Object &nf, Role role);
    void resourcesObject(const Object &nf, int depth);
    void resources(Dict *dict, int depth);
    void font(const Object &nf, int depth);
    void appearances(const Object &ap, int depth);
    void fields(const Object &list, int depth, bool defaults);

    static constexpr int kMaxNesting = 100;

    PDFDoc *m_doc;
    XRef *m_xref;
    Visit m_visit;
    VisitFonts m_visitFonts;
    std::vector<unsigned short> m_visited; // by object, a bit for each role it was reached as
};
