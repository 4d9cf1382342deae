// The hostile fonts other tests are fed: each must be what it claims (programs FreeType reads
// with the glyphs asked, streams that inflate to the size asked, fonts that share one program),
// or the tests that use them would pass for nothing.
#include "fontfixture.h"

#include <GfxFont.h>
#include <GlobalParams.h>
#include <Page.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_OUTLINE_H

#include <QSet>
#include <QtTest>

#include <memory>
#include <vector>

using fixtures::PdfBuilder;
using fontfixture::Embedding;
// Builds fonts and PDFs with the fixture generators and reads them back through independent
// readers: FreeType for the bare programs, the PDF kit for documents and streams. Kit holds a
// document in memory, follow() walks from a font dictionary to a nested object, and decode()
// measures what a stream inflates to. The tests are data-driven, each _data() function supplying
// the rows its namesake fetches, so the fixture enums must be known to Qt's meta-type system. The
// tests rely on the fixtures placing the font dictionary they inspect at object 3.
Q_DECLARE_METATYPE(fontfixture::Bomb)
Q_DECLARE_METATYPE(fontfixture::Embedding)

namespace {

// A PDF in memory, read by the kit.
struct Kit {
    // The stream reads this buffer in place, so it must outlive the document. Members are
    // destroyed in reverse order, so it has to stay declared before doc.
    QByteArray bytes;
    std::unique_ptr<PDFDoc> doc;
    explicit Kit(const QByteArray &pdf) : bytes(pdf)
    {
        // The kit reads its global settings while parsing, so they must exist before the first
        // document. Later Kits reuse the same ones.
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
        // The document takes ownership of the stream, but not of the bytes beneath it.
        doc = std::make_unique<PDFDoc>(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    }
    Object object(int num) { return doc->getXRef()->fetch(num, 0); }
};

struct FreeType {
    FT_Library library = nullptr;
    // Releasing the library also releases its faces, so a test that returns early from a failed
    // QCOMPARE needs no FT_Done_Face.
    ~FreeType() { FT_Done_FreeType(library); } // and its faces
};

// Follows keys from `from`, through the first element of any array on the way.
Object follow(const Object &from, const QList<QByteArray> &keys)
{
    Object at = from.copy();
    for (const QByteArray &key : keys) {
        at = at.dictLookup(key.constData());
        // A composite font keeps its descendant in a one-element array, so {"DescendantFonts",
        // "CIDToGIDMap"} needs no index in the path. dictLookup has already resolved any
        // reference.
        if (at.isArray())
            at = at.arrayGet(0);
    }
    return at;
}

// The size a stream decodes to, read in chunks, its first bytes, and whether all after the
// first `kept` bytes are zeros.
struct Decoded {
    qint64 size = 0;
    QByteArray start;
    bool zerosAfterStart = true;
};
// Only the first `kept` bytes are stored. The rest are just counted and compared with zero, so a
// stream of many megabytes is checked with one 64 KB buffer.
Decoded decode(Object &stream, int kept)
{
    Decoded d;
    Stream *s = stream.getStream();
    s->reset();
    std::vector<unsigned char> chunk(1 << 16);
    int n;
    while ((n = s->doGetChars(int(chunk.size()), chunk.data())) > 0) {
        // d.size is the position in the whole stream, not in the chunk. With 70000 bytes kept, a
        // full first chunk gives 65536 of them and the next gives the other 4464.
        for (int i = 0; i < n; ++i, ++d.size) {
            if (d.size < kept)
                d.start += char(chunk[i]);
            else if (chunk[i])
                d.zerosAfterStart = false;
        }
    }
    s->close();
    return d;
}

} // namespace

class TestFontFixtures : public QObject {
    Q_OBJECT

private slots:
    void programsReadWithTheGlyphsAsked_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<Embedding>("embedding");
        QTest::addColumn<int>("glyphs");
        // Past the letters, so that names of their own are read too, with small trees; and one
        // glyph with the tree every test gets.
        QTest::newRow("CFF") << fontfixture::cff(200, 3, 2) << Embedding::Type1C << 200;
        QTest::newRow("CID CFF") << fontfixture::cidCff(200, 3, 2) << Embedding::CidCff << 200;
        QTest::newRow("Type 1") << fontfixture::type1(200, 3, 2) << Embedding::Type1 << 200;
        QTest::newRow("CFF, whole tree") << fontfixture::cff(1) << Embedding::Type1C << 1;
        QTest::newRow("CID CFF, whole tree") << fontfixture::cidCff(1) << Embedding::CidCff << 1;
        QTest::newRow("Type 1, whole tree") << fontfixture::type1(1) << Embedding::Type1 << 1;
    }

    void programsReadWithTheGlyphsAsked()
    {
        QFETCH(QByteArray, program);
        QFETCH(Embedding, embedding);
        QFETCH(int, glyphs);
        // The names the kit gives a simple font's codes: WinAnsi's.
        const bool cid = embedding == Embedding::CidCff;
        Kit kit(fontfixture::pdf(program, embedding, "A"));
        Object fontDict = kit.object(3);
        const std::unique_ptr<GfxFont> font = GfxFont::makeFont(kit.doc->getXRef(), "H", Ref{3, 0}, fontDict.getDict());
        QVERIFY(font && font->isCIDFont() == cid);
        // The table belongs to the font, so `font` must stay alive while the names are used.
        char **names = cid ? nullptr : static_cast<Gfx8BitFont *>(font.get())->getEncoding();
        FreeType freeType;
        QCOMPARE(FT_Init_FreeType(&freeType.library), 0);
        FT_Face face;
        QCOMPARE(FT_New_Memory_Face(freeType.library, reinterpret_cast<const FT_Byte *>(program.constData()),
                                    FT_Long(program.size()), 0, &face), 0);
        // Glyph 0 is .notdef, which the generators add to the number asked: 200 glyphs make 201.
        // The loop below starts at 1 for the same reason.
        QCOMPARE(int(face->num_glyphs), glyphs + 1);
        for (int g = 1; g <= glyphs; ++g) {
            // Reached as the text helpers say: by CID, or by WinAnsi's name of the letter's code.
            if (cid) {
                FT_UInt cidOfGlyph = 0;
                QCOMPARE(FT_Get_CID_From_Glyph_Index(face, FT_UInt(g), &cidOfGlyph), 0);
                QCOMPARE(int(cidOfGlyph), g);
            } else {
                // Glyph g stands for letter g - 1 of kLetters and must carry the name the kit
                // gives that letter's code. Glyphs past the letters have generated names instead.
                const QByteArray name = g <= fontfixture::kLetterCount
                                            ? QByteArray(names[fontfixture::kLetters[g - 1].code])
                                            : fontfixture::glyphName(g);
                // FreeType returns index 0 for a name it doesn't find, which can't equal g here,
                // so a missing name fails too.
                QCOMPARE(int(FT_Get_Name_Index(face, name.constData())), g);
            }
            // The same box, however many leaves ran.
            QCOMPARE(FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE), 0);
            const FT_Outline &outline = face->glyph->outline;
            FT_BBox box;
            FT_Outline_Get_CBox(&outline, &box);
            // Four points are the box alone: whatever the subroutine tree runs must leave no point
            // behind. Unscaled loading keeps the coordinates in font units, so the box spans 100
            // to 500 across and 0 to 400 up.
            QCOMPARE(outline.n_points, short(4));
            QCOMPARE(QRect(int(box.xMin), int(box.yMin), int(box.xMax - box.xMin), int(box.yMax - box.yMin)),
                     QRect(100, 0, 400, 400));
        }
    }

    void inflatingDecodesToTheSizeAsked_data()
    {
        QTest::addColumn<int>("prefix");
        QTest::addColumn<qint64>("asked");
        QTest::newRow("nothing") << 0 << qint64(0);
        QTest::newRow("one zero") << 0 << qint64(1);
        QTest::newRow("a start longer than asked") << 5 << qint64(3);
        // A stored deflate block holds at most 65535 bytes, so 70000 need two. After them come 1 +
        // 516 + 100 = 617 zeros, where 258 is the longest copy deflate can express.
        QTest::newRow("a start in two blocks, copies and a rest") << 70000 << qint64(70000 + 1 + 2 * 258 + 100);
        QTest::newRow("16 MB") << 10 << qint64(16 << 20) + 5;
    }

    void inflatingDecodesToTheSizeAsked()
    {
        QFETCH(int, prefix);
        QFETCH(qint64, asked);
        // The start's bytes run from 1 to 255 and begin again at 1, never 0, so they can't be
        // mistaken for the zeros that follow.
        QByteArray start(prefix, '\0');
        for (int i = 0; i < prefix; ++i)
            start[i] = char(1 + i % 255);
        PdfBuilder b;
        const int stream = b.addStream("/Filter /FlateDecode", fontfixture::inflating(start, asked));
        Kit kit(PdfBuilder::document({PdfBuilder::Page()}, {}, {}, &b));
        Object object = kit.object(stream);
        const Decoded decoded = decode(object, prefix);
        // A start is never cut short: with 5 bytes of start and 3 asked, the stream decodes to 5.
        QCOMPARE(decoded.size, std::max<qint64>(asked, prefix));
        QCOMPARE(decoded.start, start);
        QVERIFY(decoded.zerosAfterStart);
    }

    void bombsSitInTheirStream_data()
    {
        QTest::addColumn<fontfixture::Bomb>("bomb");
        QTest::addColumn<QList<QByteArray>>("path");
        QTest::newRow("FontFile") << fontfixture::Bomb::FontFile << QList<QByteArray>{"FontDescriptor", "FontFile"};
        QTest::newRow("FontFile2") << fontfixture::Bomb::FontFile2 << QList<QByteArray>{"FontDescriptor", "FontFile2"};
        QTest::newRow("FontFile3") << fontfixture::Bomb::FontFile3 << QList<QByteArray>{"FontDescriptor", "FontFile3"};
        QTest::newRow("ToUnicode") << fontfixture::Bomb::ToUnicode << QList<QByteArray>{"ToUnicode"};
        QTest::newRow("Encoding") << fontfixture::Bomb::EncodingCMap << QList<QByteArray>{"Encoding"};
        QTest::newRow("CIDToGIDMap") << fontfixture::Bomb::CidToGidMap
                                     << QList<QByteArray>{"DescendantFonts", "CIDToGIDMap"};
    }

    void bombsSitInTheirStream()
    {
        QFETCH(fontfixture::Bomb, bomb);
        QFETCH(QList<QByteArray>, path);
        // The odd 3 bytes over 4 MB show that the size is met exactly, not rounded to a block or
        // copy length.
        const qint64 asked = (4 << 20) + 3;
        Kit kit(fontfixture::bombPdf(bomb, asked));
        QVERIFY(kit.doc->isOk());
        Object stream = follow(kit.object(3), path);
        QVERIFY(stream.isStream());
        // The kept part must reach past a Type 1 program's clear text, since the check for "eexec"
        // below reads its end.
        const Decoded decoded = decode(stream, 4096);
        QCOMPARE(decoded.size, asked);
        // A program's parts add up to what it decodes to; a Type 1 program's clear text ends
        // where its encrypted part starts.
        if (path.first() == "FontDescriptor") {
            Dict *dict = stream.streamGetDict();
            const qint64 clear = dict->lookup("Length1").getIntOrInt64();
            const qint64 hidden = dict->lookup("Length2").getIntOrInt64();
            QCOMPARE(clear + hidden + dict->lookup("Length3").getIntOrInt64(), asked);
            if (bomb == fontfixture::Bomb::FontFile)
                QCOMPARE(decoded.start.mid(int(clear) - 6, 6), QByteArray("eexec\n"));
        }
    }

    void fontsShareOneProgramOrHaveTheirOwn_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QList<QByteArray>>("descriptor");
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("programs");
        // A simple font holds its descriptor itself, while a CID font's sits in its descendant.
        const QList<QByteArray> simple{"FontDescriptor"}, cid{"DescendantFonts", "FontDescriptor"};
        QTest::newRow("60 entries, one program")
            << fontfixture::sharedProgramPdf(fontfixture::trueType(50, 8), Embedding::TrueType, 60, "AB") << simple
            << 60 << 1;
        QTest::newRow("5 CID entries, one program")
            << fontfixture::sharedProgramPdf(fontfixture::cidCff(5, 1, 1), Embedding::CidCff, 5, "AB") << cid << 5 << 1;
        QTest::newRow("12 programs")
            << fontfixture::programsPdf(fontfixture::trueTypes(12, 50, 8), Embedding::TrueType, "AB") << simple << 12
            << 12;
    }

    void fontsShareOneProgramOrHaveTheirOwn()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QList<QByteArray>, descriptor);
        QFETCH(int, fonts);
        QFETCH(int, programs);
        Kit kit(pdf);
        QVERIFY(kit.doc->isOk());
        Object resources = kit.doc->getPage(1)->getResourceDictObject()->copy();
        Object fontDict = resources.dictLookup("Font");
        QCOMPARE(fontDict.dictGetLength(), fonts);
        QSet<QByteArray> names;
        QSet<int> descriptors, files;
        for (int i = 0; i < fonts; ++i) {
            const Object font = fontDict.dictGetVal(i);
            names.insert(font.dictLookup("BaseFont").getName());
            // Stops one key short of the descriptor, at the dictionary that holds it. For a simple
            // font the remaining path is empty and this is the font itself.
            Object parent = follow(font, descriptor.mid(0, descriptor.size() - 1));
            // The lookup without fetching keeps the reference, whose object number tells whether
            // two fonts share an object. A resolved dictionary would no longer show that.
            const Object ref = parent.dictLookupNF(descriptor.last().constData()).copy();
            descriptors.insert(ref.getRefNum());
            Object desc = ref.fetch(kit.doc->getXRef());
            for (const char *key : {"FontFile", "FontFile2", "FontFile3"})
                if (desc.dictLookupNF(key).isRef())
                    files.insert(desc.dictLookupNF(key).getRefNum());
        }
        // Sets drop duplicates, so sizes show sharing: 60 entries on one program must give 60
        // names and 60 descriptors but a single program object.
        QCOMPARE(names.size(), fonts);
        QCOMPARE(descriptors.size(), fonts);
        QCOMPARE(files.size(), programs);
    }
};

QTEST_GUILESS_MAIN(TestFontFixtures)
#include "tst_fontfixtures.moc"
