// A saved PDF embeds the faces of the document's own fonts: a character that draws nothing
// (the zero-width space that ends every word item) brings no other face in, and another face
// draws only what the document's face lacks.
#include "exporttestutil.h"

#include "support/scriptedprompts.h"

#include <QMap>
#include <QTest>

#include <memory>

using namespace exporttest;
using fixtures::PdfBuilder;

namespace {

// Checks which font faces end up inside an exported PDF. For a table row it writes a one-page PDF
// around font programs read from disk, opens it in a Scene, exports it again and has qpdf unpack
// the result. The Type0 fonts found there are turned into a map from face name to the characters
// its ToUnicode map lists. That map is then held against the faces the page started with, and the
// exported text is read back. The font programs are read from fixed system paths, so a row needs
// its font installed.
struct Face {
    QByteArray name; // the PDF font's name
    QString program;
    QByteArray subtype = "Type1";
    QByteArray encoding = "/Encoding /WinAnsiEncoding"; // empty: the program's own
};
using Faces = QList<Face>;

// One page whose fonts /E1, /E2... embed the faces' programs.
QString writeFacesPdf(const QString &path, const Faces &faces, const QByteArray &content)
{
    PdfBuilder b;
    PdfBuilder::Page page;
    for (int i = 0; i < faces.size(); ++i) {
        const Face &face = faces.at(i);
        const QByteArray program = bytes(face.program);
        // A font program that is missing or empty ends in an empty path, which the test turns into
        // a failure instead of exporting a page without the face.
        if (program.isEmpty())
            return QString();
        const bool trueType = face.subtype == "TrueType";
        const int file = b.addStream("/Length1 " + QByteArray::number(program.size()), program);
        const int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + face.name + " /Flags 34 /FontBBox "
                                     "[-200 -300 1200 1000] /ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 "
                                     "/StemV 80 " + (trueType ? "/FontFile2 " : "/FontFile ") + PdfBuilder::ref(file)
                                     + " >>");
        // With an empty encoding the dictionary has no /Encoding entry, so codes in the page's
        // strings are looked up in the encoding built into the font program.
        const int font = b.add("<< /Type /Font /Subtype /" + face.subtype + " /BaseFont /" + face.name + " "
                               + face.encoding + " /FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        page.extraFonts += "/E" + QByteArray::number(i + 1) + " " + PdfBuilder::ref(font) + " ";
    }
    page.content = content;
    // The page refers to its fonts by object numbers handed out by b, so the same builder has to
    // go into the document.
    return fixtures::write(path, PdfBuilder::document({page}, QByteArray(), QByteArray(), &b));
}

// The faces a PDF embeds, each with the characters its ToUnicode map gives (QPdfWriter's
// ranges: "<from> <to> <first>" or "<from> <to> [<each> ...]").
QMap<QString, QString> embeddedFaces(const QString &pdf)
{
    // QDF mode uncompresses the streams, and without object streams every object stands in the
    // text as "n 0 obj", so plain regular expressions can find fonts and character maps.
    const QString qdf = output("qpdf", {"--qdf", "--object-streams=disable", pdf, "-"});
    QMap<int, QString> objects;
    QRegularExpressionMatchIterator it = QRegularExpression("\\n(\\d+) 0 obj\\n(.*?)\\nendobj",
                                                            QRegularExpression::DotMatchesEverythingOption)
                                             .globalMatch(qdf);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        objects.insert(m.captured(1).toInt(), m.captured(2));
    }
    // Three fields are required, so a codespace line such as "<0000> <FFFF>" does not match. Group
    // 3 holds the first character of a running range, group 4 the bracketed list.
    const QRegularExpression range("^<(\\w+)> <(\\w+)> (?:<(\\w+)>|\\[(.*)\\])$", QRegularExpression::MultilineOption);
    QMap<QString, QString> faces;
    for (const QString &body : objects) {
        // The two keys may come in either order. The group of the alternative that did not match
        // is empty, so joining both gives the name. Descendant fonts have a CIDFont subtype and
        // are passed over.
        const QRegularExpressionMatch type0 = QRegularExpression("/Subtype /Type0.*/BaseFont /(\\S+)|/BaseFont /(\\S+).*/Subtype /Type0",
                                                                 QRegularExpression::DotMatchesEverythingOption).match(body);
        if (!type0.hasMatch())
            continue;
        const QString name = type0.captured(1) + type0.captured(2);
        // Drops a subset tag: "ABCDEF+Name" becomes "Name". Without a plus sign indexOf gives -1
        // and the whole name stays. The lookup creates the entry, so a face with no mapped
        // characters is still listed, and fonts that differ only in their tag share one entry.
        QString &characters = faces[name.mid(name.indexOf('+') + 1)];
        const QRegularExpressionMatch toUnicode = QRegularExpression("/ToUnicode (\\d+) 0 R").match(body);
        QRegularExpressionMatchIterator ranges = range.globalMatch(objects.value(toUnicode.captured(1).toInt()));
        while (ranges.hasNext()) {
            const QRegularExpressionMatch r = ranges.next();
            const int from = r.captured(1).toInt(nullptr, 16);
            if (!r.captured(3).isEmpty()) {
                // The end of the range is included: "<0001> <0003> <0041>" adds A, B and C.
                for (int code = from; code <= r.captured(2).toInt(nullptr, 16); ++code)
                    characters += QChar(r.captured(3).toInt(nullptr, 16) + code - from);
            } else {
                for (const QString &each : r.captured(4).split(QRegularExpression("[<> ]+"), Qt::SkipEmptyParts))
                    characters += QChar(each.toInt(nullptr, 16));
            }
        }
        characters.remove(QChar(0)); // .notdef
    }
    return faces;
}

const QString urw = QStringLiteral("/usr/share/fonts/type1/urw-base35/");

} // namespace

// QTest carries the faces column in a QVariant. The macro specialises a template at global scope,
// so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Faces)

class TestExportFaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Static, so that the directory holding the cache database is not deleted when this
        // function returns but stays for the tests.
        static QTemporaryDir cache;
        QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
    }

    void onlyTheDocumentsFacesAreEmbedded_data()
    {
        QTest::addColumn<Faces>("faces");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("words");
        // What another face may draw: what the document's faces lack.
        QTest::addColumn<QString>("lacking");
        // An empty last column means that no other face may draw a single character.
        QTest::newRow("Type 1") << Faces{{"RomanText", urw + "NimbusRoman-Regular.t1"}}
                                << QByteArray("BT /E1 14 Tf 72 700 Td (Efficient office figures) Tj ET")
                                << QStringList{"Efficient", "office", "figures"} << QString();
        QTest::newRow("TrueType") << Faces{{"SerifText", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "TrueType"}}
                                  << QByteArray("BT /E1 14 Tf 72 700 Td (Serif words here) Tj ET")
                                  << QStringList{"Serif", "words", "here"} << QString();
        QTest::newRow("bold and italic") << Faces{{"RomanText-Bold", urw + "NimbusRoman-Bold.t1"},
                                                  {"RomanText-Italic", urw + "NimbusRoman-Italic.t1"}}
                                         << QByteArray("BT /E1 14 Tf 72 700 Td (Bold words) Tj ET "
                                                       "BT /E2 14 Tf 72 670 Td (Italic words) Tj ET")
                                         << QStringList{"Bold", "words", "Italic"} << QString();
        // The program's own encoding has no a with diaeresis: the PDF sets the accent over
        // the letter, as TeX does, and the reader reads one letter.
        QTest::newRow("a letter the face lacks")
            << Faces{{"RomanText", urw + "NimbusRoman-Regular.t1", "Type1", QByteArray()}}
            << QByteArray("BT /E1 14 Tf 72 700 Td [(Universita) 389 (\310) -56 (t)] TJ ET")
            << QStringList{QString::fromUtf8("Universität")} << QString::fromUtf8("ä\u0308");
    }

    void onlyTheDocumentsFacesAreEmbedded()
    {
        QFETCH(Faces, faces);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, words);
        QFETCH(QString, lacking);
        QTemporaryDir tmp;
        const QString pdf = writeFacesPdf(tmp.filePath("in.pdf"), faces, content);
        QVERIFY(!pdf.isEmpty());
        // Declared before the view, so it is destroyed after it.
        ScriptedPrompts prompts;
        Scene view;
        view.resize(700, 900);
        openGenerated(view, pdf);
        const QString out = tmp.filePath("out.pdf");
        QVERIFY(view.exportPdfFile(out, "PDF"));

        // Each of the document's faces comes in once, under its own family (the PDF name first).
        const QMap<QString, QString> embedded = embeddedFaces(out);
        QStringList own;
        for (const Face &face : faces) {
            // The anchor and the underscore match the whole PDF name: "RomanText" does not pick up
            // a family that begins "RomanText-Bold_". No match means the face was lost, two that
            // it was split over families.
            const QStringList named = embedded.keys().filter(QRegularExpression("^" + face.name + "_"));
            QVERIFY2(named.size() == 1, qPrintable(face.name + ": " + embedded.keys().join(", ")));
            own << named;
        }
        for (auto it = embedded.cbegin(); it != embedded.cend(); ++it) {
            if (own.contains(it.key()))
                continue;
            // A foreign face with an empty character map passes. One that maps a zero-width space
            // fails, as does one that draws a plain "a" in the diaeresis row, where just the
            // composed letter and the combining accent are allowed.
            for (const QChar c : it.value())
                QVERIFY2(lacking.contains(c), qPrintable(QString("%1 draws \"%2\"").arg(it.key(), it.value())));
        }
        // The words read back.
        const QStringList read = text(out).normalized(QString::NormalizationForm_C).split(
            QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Entries are compared whole, so a word broken by a space fails. The composing
        // normalisation above lets a letter followed by a combining accent equal the single
        // character expected.
        for (const QString &word : words)
            QVERIFY2(read.contains(word), qPrintable(read.join(' ')));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(TestExportFaces)
#include "tst_exportfaces.moc"
