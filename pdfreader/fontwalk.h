#pragma once
// The font dictionaries a page or a document reaches: the page's resources, the forms,
// patterns and soft masks they draw, Type 3 fonts' own resources, the appearances of
// annotations and form fields, and the form's default resources. Each indirect object is
// visited once per walk and nesting is bounded, so a hostile file costs no more than its
// objects. Included by the reader's source files only.
#include <Object.h>

#include <functional>
#include <vector>

class PDFDoc;

class FontWalk {
public:
    // ref is the font's object, or an invalid Ref for a font written in place.
    using Visit = std::function<void(Ref ref, Dict *font)>;

    FontWalk(PDFDoc *doc, Visit visit);

    // The fonts of one page (1-based), annotations included.
    void page(int number);
    // The fonts of the document's form: its fields' appearances and, with defaults, the
    // default resources the kit draws a field from when it makes the field's appearance.
    void form(bool defaults);

private:
    Object resolve(const Object &nf);
    void resourcesObject(const Object &nf, int depth);
    void resources(Dict *dict, int depth);
    void font(const Object &nf, int depth);
    void appearances(const Object &ap, int depth);
    void fields(const Object &list, int depth, bool defaults);

    static constexpr int kMaxNesting = 100;

    PDFDoc *m_doc;
    XRef *m_xref;
    Visit m_visit;
    std::vector<char> m_visited;
};
