#include "pdfreader/fontstreams.h"

#include "pdfreader/charstringcost.h"
#include "pdfreader/fontnotices.h"
#include "pdfreader/fontwalk.h"

#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Measuring one stream stops here: a chain of filters can make every byte slow.
constexpr qint64 kMeasureMs = 2000;

// Why a stream is hidden from the kit, or not.
enum class Verdict { Read, TooLarge, TooCostly };

struct FileVerdicts {
    std::map<std::pair<int, int>, Verdict> hidden; // by stream object
    long long unpacked = 0;                     // what the streams let through unpack to
};

struct Verdicts {
    std::mutex mutex;
    std::map<QString, FileVerdicts> files;
};

Verdicts &verdicts()
{
    static Verdicts instance;
    return instance;
}

// The same path may name another file later: its size and time tell them apart.
QString fileKey(const QString &file)
{
    const QFileInfo info(file);
    return info.absoluteFilePath() + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n')
           + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// What one glyph, and all of a program's glyphs, may cost to load: a real glyph runs some
// hundreds of charstring steps, a hostile one millions, and nothing stops the font engine
// within one glyph.
constexpr qint64 kGlyphSteps = 200000;
constexpr qint64 kProgramSteps = 50000000;

enum class Program { None, Type1, Cff, OpenTypeCff };

// What the stream unpacks to, counted up to just beyond the bound; -1 when counting it takes
// too long. Its bytes go to kept, when given, while within the bound.
long long unpackedSize(Stream *stream, QByteArray *kept)
{
    std::vector<unsigned char> buffer(64 * 1024);
    QElapsedTimer clock;
    clock.start();
    long long size = 0;
    stream->reset();
    for (;;) {
        const int n = stream->doGetChars(int(buffer.size()), buffer.data());
        if (n <= 0)
            break;
        size += n;
        if (size > FontStreamGuard::kMaxStreamBytes)
            break;
        if (kept)
            kept->append(reinterpret_cast<const char *>(buffer.data()), n);
        if (clock.hasExpired(kMeasureMs)) {
            size = -1;
            break;
        }
    }
    stream->close();
    return size;
}

// Whether some glyph of the program, or all of them, cost more to load than allowed.
bool tooCostly(const QByteArray &program, Program kind)
{
    ProgramKind programKind = ProgramKind::Type1;
    switch (kind) {
    case Program::None: return false;
    case Program::Type1: programKind = ProgramKind::Type1; break;
    case Program::Cff: programKind = ProgramKind::Cff; break;
    case Program::OpenTypeCff: programKind = ProgramKind::OpenTypeCff; break;
    }
    const CharstringCost cost = charstringCost(program, programKind, kGlyphSteps + 1, kProgramSteps + 1);
    return cost.known && (cost.maxGlyphOps > kGlyphSteps || cost.totalOps > kProgramSteps);
}

// How the program of a descriptor's key is read, as the kit decides it.
Program programOf(const char *key, const Object &stream)
{
    if (!std::strcmp(key, "FontFile"))
        return Program::Type1;
    if (std::strcmp(key, "FontFile3") || !stream.isStream())
        return Program::None;
    const Object subtype = stream.streamGetDict()->lookup("Subtype");
    if (subtype.isName("Type1C") || subtype.isName("CIDFontType0C"))
        return Program::Cff;
    return subtype.isName("OpenType") ? Program::OpenTypeCff : Program::None;
}

QString fontName(Dict *font)
{
    const Object name = font->lookup("BaseFont");
    return name.isName() ? QString::fromUtf8(name.getName()) : QString();
}

void hide(XRef *xref, Ref ref)
{
    // Not a stream: the kit takes the font as one without a program, and maps as absent.
    const Object none(0);
    xref->setModifiedObject(&none, ref);
}

} // namespace

FontStreamGuard::FontStreamGuard(const QString &file) : m_file(fileKey(file)) {}

FontStreamGuard::~FontStreamGuard() = default;

void FontStreamGuard::bind(PDFDoc *doc)
{
    if (m_boundDoc == doc && m_walk)
        return;
    m_boundDoc = doc;
    m_walk = std::make_unique<FontWalk>(doc, [this, doc](Ref, Dict *dict) { font(doc, dict); });
}

void FontStreamGuard::guardPage(PDFDoc *doc, int page)
{
    if (!doc || m_pagesDone.count(page))
        return;
    bind(doc);
    m_pagesDone.insert(page);
    m_walk->page(page);
}

void FontStreamGuard::guardForm(PDFDoc *doc)
{
    if (!doc || m_formDone)
        return;
    bind(doc);
    m_formDone = true;
    m_walk->form(true);
}

void FontStreamGuard::reapply(PDFDoc *doc)
{
    Verdicts &v = verdicts();
    std::vector<Ref> hidden;
    {
        const std::lock_guard<std::mutex> lock(v.mutex);
        for (const auto &entry : v.files[m_file].hidden)
            if (entry.second != Verdict::Read)
                hidden.push_back(Ref{entry.first.first, entry.first.second});
    }
    for (const Ref &ref : hidden)
        hide(doc->getXRef(), ref);
    // Pages done stay done: their streams have verdicts, applied above.
    m_walk.reset();
    m_boundDoc = nullptr;
}

void FontStreamGuard::font(PDFDoc *doc, Dict *dict)
{
    const QString name = fontName(dict);
    stream(doc, name, dict->lookupNF("ToUnicode"));
    stream(doc, name, dict->lookupNF("Encoding"));
    auto descriptor = [&](Dict *font) {
        const Object d = font->lookup("FontDescriptor");
        if (!d.isDict())
            return;
        for (const char *key : {"FontFile", "FontFile2", "FontFile3"})
            stream(doc, name, d.dictLookupNF(key), key);
    };
    descriptor(dict);
    const Object descendants = dict->lookup("DescendantFonts");
    if (descendants.isArray() && descendants.arrayGetLength() > 0) {
        const Object cid = descendants.arrayGet(0);
        if (cid.isDict()) {
            descriptor(cid.getDict());
            stream(doc, name, cid.dictLookupNF("CIDToGIDMap"));
        }
    }
}

void FontStreamGuard::stream(PDFDoc *doc, const QString &fontName, const Object &nf, const char *programKey)
{
    if (!nf.isRef())
        return;
    const Ref ref = nf.getRef();
    const std::pair<int, int> id{ref.num, ref.gen};
    Verdicts &v = verdicts();
    Verdict verdict = Verdict::Read;
    bool known = false;
    {
        const std::lock_guard<std::mutex> lock(v.mutex);
        const auto &files = v.files[m_file].hidden;
        const auto found = files.find(id);
        if (found != files.end()) {
            known = true;
            verdict = found->second;
        }
    }
    if (!known) {
        Object object = doc->getXRef()->fetch(ref);
        if (!object.isStream())
            return; // nothing the kit reads whole
        const Program program = programKey ? programOf(programKey, object) : Program::None;
        QByteArray bytes;
        const long long size = unpackedSize(object.getStream(), program != Program::None ? &bytes : nullptr);
        Verdict measured = Verdict::Read;
        if (size < 0 || size > kMaxStreamBytes)
            measured = Verdict::TooLarge;
        else if (tooCostly(bytes, program))
            measured = Verdict::TooCostly;
        const std::lock_guard<std::mutex> lock(v.mutex);
        FileVerdicts &file = v.files[m_file];
        // Another reader may have decided meanwhile: its verdict holds for all.
        const auto found = file.hidden.find(id);
        if (found != file.hidden.end()) {
            verdict = found->second;
        } else {
            verdict = measured;
            if (verdict == Verdict::Read && file.unpacked + size > kMaxDocumentBytes)
                verdict = Verdict::TooLarge;
            if (verdict == Verdict::Read)
                file.unpacked += size;
            file.hidden.emplace(id, verdict);
        }
    }
    if (verdict == Verdict::Read)
        return;
    hide(doc->getXRef(), ref);
    fontnotices::add(m_file.section(QLatin1Char('\n'), 0, 0),
                     verdict == Verdict::TooCostly ? fontnotices::Kind::TooCostly : fontnotices::Kind::TooLarge,
                     fontName.isEmpty() ? QStringLiteral("?") : fontName);
}
