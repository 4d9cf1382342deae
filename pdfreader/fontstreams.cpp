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

#include <algorithm>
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
    std::map<std::pair<int, int>, long long> sizes; // what each stream let through unpacks to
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

std::pair<int, int> idOf(Ref ref)
{
    return {ref.num, ref.gen};
}

// A verdict reached later, for the fonts of one resource dictionary: it holds from now on for
// every reader of the file, as a stream is only ever hidden more.
void judge(const QString &file, std::pair<int, int> id, Verdict verdict)
{
    Verdicts &v = verdicts();
    const std::lock_guard<std::mutex> lock(v.mutex);
    v.files[file].hidden[id] = verdict;
}

// What the stream unpacks to when the kit may read it, else 0.
long long readable(const QString &file, std::pair<int, int> id)
{
    Verdicts &v = verdicts();
    const std::lock_guard<std::mutex> lock(v.mutex);
    const FileVerdicts &f = v.files[file];
    const auto verdict = f.hidden.find(id);
    const auto size = f.sizes.find(id);
    return verdict != f.hidden.end() && verdict->second == Verdict::Read && size != f.sizes.end() ? size->second : 0;
}

} // namespace

FontStreamGuard::FontStreamGuard(const QString &file) : m_file(fileKey(file)) {}

FontStreamGuard::~FontStreamGuard() = default;

void FontStreamGuard::bind(PDFDoc *doc)
{
    if (m_boundDoc == doc && m_walk)
        return;
    m_boundDoc = doc;
    m_walk = std::make_unique<FontWalk>(
        doc,
        [this, doc](Ref ref, Dict *dict) {
            Make make = font(doc, dict);
            if (ref != Ref::INVALID())
                m_makes[idOf(ref)] = std::move(make);
        },
        [this, doc](Dict *dict) { fonts(doc, dict); });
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

FontStreamGuard::Make FontStreamGuard::font(PDFDoc *doc, Dict *dict)
{
    Make make;
    make.font = fontName(dict);
    const QString &name = make.font;
    auto made = [&make](const Object &nf) {
        if (nf.isRef())
            make.streams.push_back(idOf(nf.getRef()));
    };
    const Object toUnicode = dict->lookupNF("ToUnicode").copy();
    stream(doc, name, toUnicode);
    made(toUnicode);
    // A simple font's Type 1 or CFF program is read for its encoding as the font is made.
    auto descriptor = [&](Dict *font, bool simple) {
        const Object d = font->lookup("FontDescriptor");
        if (!d.isDict())
            return;
        for (const char *key : {"FontFile", "FontFile2", "FontFile3"}) {
            const Object file = d.dictLookupNF(key).copy();
            stream(doc, name, file, key);
            if (simple && std::strcmp(key, "FontFile2"))
                made(file);
        }
    };
    const Object descendants = dict->lookup("DescendantFonts");
    if (descendants.isArray() && descendants.arrayGetLength() > 0) {
        cmaps(doc, name, dict->lookupNF("Encoding"), &make);
        const Object cid = descendants.arrayGet(0);
        if (cid.isDict()) {
            descriptor(cid.getDict(), false);
            const Object map = cid.dictLookupNF("CIDToGIDMap").copy();
            stream(doc, name, map);
            made(map);
        }
    } else {
        stream(doc, name, dict->lookupNF("Encoding"));
        descriptor(dict, true);
    }
    return make;
}

void FontStreamGuard::cmaps(PDFDoc *doc, const QString &fontName, const Object &nf, Make *make)
{
    std::set<std::pair<int, int>> chain;
    Object link = nf.copy();
    while (link.isRef()) {
        const std::pair<int, int> id = idOf(link.getRef());
        // The kit would follow a loop until its stack ends.
        if (!chain.insert(id).second || int(chain.size()) > kMaxCMapChain) {
            judge(m_file, id, Verdict::TooLarge);
            stream(doc, fontName, link);
            return;
        }
        stream(doc, fontName, link);
        make->streams.push_back(id);
        const Object cmap = doc->getXRef()->fetch(link.getRef());
        if (!cmap.isStream())
            return;
        link = cmap.streamGetDict()->lookupNF("UseCMap").copy();
    }
}

void FontStreamGuard::fonts(PDFDoc *doc, Dict *dict)
{
    // What making every entry reads, by stream, and the font that first reached each.
    std::map<std::pair<int, int>, std::pair<long long, QString>> reads;
    long long total = 0;
    for (int i = 0; i < dict->getLength(); ++i) {
        const Object &nf = dict->getValNF(i);
        Make inPlace;
        const Make *make = nullptr;
        if (nf.isRef()) {
            const auto found = m_makes.find(idOf(nf.getRef()));
            make = found != m_makes.end() ? &found->second : nullptr;
        } else if (nf.isDict()) {
            inPlace = font(doc, nf.getDict());
            make = &inPlace;
        }
        if (!make)
            continue;
        for (const auto &id : make->streams) {
            const long long bytes = readable(m_file, id);
            auto &read = reads[id];
            if (read.second.isEmpty())
                read.second = make->font;
            read.first += bytes;
            total += bytes;
        }
    }
    while (total > kMaxMakeBytes) {
        const auto costliest = std::max_element(reads.begin(), reads.end(), [](const auto &a, const auto &b) {
            return a.second.first < b.second.first;
        });
        total -= costliest->second.first;
        judge(m_file, costliest->first, Verdict::TooLarge);
        stream(doc, costliest->second.second, Object(Ref{costliest->first.first, costliest->first.second}));
        reads.erase(costliest);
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
            if (verdict == Verdict::Read) {
                file.unpacked += size;
                file.sizes.emplace(id, size);
            }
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
