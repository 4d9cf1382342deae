// Document information of a PDF: the Info/XMP table and the fonts table.
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/xpdfparser.h"
#include "pdffixtures.h"

#include <QTranslator>
#include <QtTest>


using fixtures::PdfBuilder;

namespace {

// Dates as strftime "%c" writes them in the tests' C.UTF-8 locale.
const QString jan2021 = QStringLiteral("Fri Jan  1 00:00:00 2021");
// Expected for both the PDF date 20210315103000+03'00' and the XMP date 2021-03-15T10:30:00+03:00:
// the clock time is 10:30 as written, and the offset does not appear in the text.
const QString mar2021 = QStringLiteral("Mon Mar 15 10:30:00 2021");

// Label and value go in unchanged, so a caller passes text that is already HTML-escaped, such as
// "Tool &amp; co". The closing newline belongs to the row and is matched too.
QString row(const QString &label, const QString &value)
{
    return "<tr><td>" + label + ":&nbsp;</td><td>" + value + "</td></tr>\n";
}

// The description is placed inside one rdf:Description that declares the dc, xmp and pdf prefixes,
// so a test can pass bare elements such as <xmp:ModifyDate> and still get well-formed XML.
QByteArray xmpPacket(const QByteArray &description)
{
    return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           + description + "\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

} // namespace

// Each test writes a PDF into the temporary directory, opens it with a reader and compares the
// returned HTML as text, so a change in markup, spacing or row format shows up here as a failure.
class TestPdfInfo : public QObject {
    Q_OBJECT

private:
    // One directory serves all tests of the object and is deleted with it. Tests use different
    // file names, apart from those going through info(), which share its default name.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Builds a one-page document with the given Info dictionary and XMP packet and returns the
    // reader's table for it. The file stays on disk afterwards, which structureRows() uses to
    // learn its size.
    QString info(const QByteArray &infoDict, const QByteArray &xmp, const QString &name = "info.pdf")
    {
        PdfBuilder b;
        QByteArray catalogExtra;
        // The metadata stream has to be in the builder before document() runs, because the catalog
        // needs its object reference. An empty packet leaves the catalog without a /Metadata
        // entry, which is a different case from a broken packet.
        if (!xmp.isEmpty())
            catalogExtra = "/Metadata " + PdfBuilder::ref(b.addStream("/Type /Metadata /Subtype /XML", xmp));
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (x) Tj ET";
        const QString file = fixtures::write(path(name), PdfBuilder::document({page}, catalogExtra, infoDict, &b));
        CXpdfParser reader(file, QString(), QString());
        return reader.getInfo();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Strings in "rows" must all occur in the table, in any order. Strings in "absent" must not
    // occur anywhere in it, whether as a label or inside a value.
    void valueRows_data()
    {
        QTest::addColumn<QByteArray>("infoDict");
        QTest::addColumn<QByteArray>("xmp");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("absent");
        // The producer is the number 42 rather than a string, so its row is left out just like
        // that of the subject, which is not given at all.
        QTest::newRow("info only")
            << QByteArray("<< /Title (Info title) /Author (Ann) /Producer 42 >>") << QByteArray()
            << QStringList{row("Title", "Info title"), row("Author", "Ann")}
            << QStringList{"Producer", "Subject"};
        // The choice is made field by field: the title comes from XMP, while the subject, which
        // the packet lacks, still comes from Info. Author is read from dc:creator and Creator from
        // xmp:CreatorTool. The &amp; is decoded by the XML parser and escaped again for the table.
        QTest::newRow("xmp wins over info")
            << QByteArray("<< /Title (Info title) /Subject (Info subject) >>")
            << xmpPacket("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">XMP title</rdf:li></rdf:Alt></dc:title>"
                         "<dc:creator><rdf:Seq><rdf:li>Seq author</rdf:li></rdf:Seq></dc:creator>"
                         "<xmp:CreatorTool>Tool &amp; co</xmp:CreatorTool>")
            << QStringList{row("Title", "XMP title"), row("Subject", "Info subject"),
                           row("Author", "Seq author"), row("Creator", "Tool &amp; co")}
            << QStringList{"Info title"};
        // The packet stops before its closing tags, so it is not well-formed XML. The Info title
        // must still be shown.
        QTest::newRow("broken xmp falls back")
            << QByteArray("<< /Title (Info title) >>") << QByteArray("<x:xmpmeta><rdf:RDF>")
            << QStringList{row("Title", "Info title")} << QStringList();
        // Missing date parts take their lowest value: D:2021 becomes 1 January, 00:00:00.
        QTest::newRow("info dates")
            << QByteArray("<< /CreationDate (D:2021) /ModDate (D:20210315103000+03'00') >>") << QByteArray()
            << QStringList{row("CreationDate", jan2021), row("ModDate", mar2021)}
            << QStringList();
        // Text that is not a date is shown as it stands instead of dropping the row.
        QTest::newRow("undated info date")
            << QByteArray("<< /ModDate (yesterday) >>") << QByteArray()
            << QStringList{row("ModDate", "yesterday")} << QStringList();
        // The XMP creation date replaces the 1999 one from Info, and a bare year is completed to 1
        // January as in the Info form.
        QTest::newRow("xmp dates")
            << QByteArray("<< /CreationDate (D:19990101) >>")
            << xmpPacket("<xmp:CreateDate>2021-03-15T10:30:00+03:00</xmp:CreateDate><xmp:ModifyDate>2021</xmp:ModifyDate>")
            << QStringList{row("CreationDate", mar2021), row("ModDate", jan2021)}
            << QStringList();
        // The year has two digits where the XMP form needs four, so the text is passed through
        // unchanged. There is no Info dictionary to fall back on here.
        QTest::newRow("unreadable xmp date")
            << QByteArray() << xmpPacket("<xmp:ModifyDate>21-03-15</xmp:ModifyDate>")
            << QStringList{row("ModDate", "21-03-15")} << QStringList();
        // The title checks that markup in a value is escaped. The keywords are a hex string: FEFF
        // marks UTF-16 big-endian, then 0041 is A and 042F is Я.
        QTest::newRow("metadata escaped")
            << QByteArray("<< /Title (<b>bold</b> & co) /Keywords <FEFF0041042F> >>") << QByteArray()
            << QStringList{row("Title", "&lt;b&gt;bold&lt;/b&gt; &amp; co"), row("Keywords", QString::fromUtf8("AЯ"))}
            << QStringList{"<b>"};
    }
    void valueRows()
    {
        QFETCH(QByteArray, infoDict);
        QFETCH(QByteArray, xmp);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, absent);
        // Every data row writes the same info.pdf, so the reader must be finished with it before
        // the next row. info() ensures this by keeping its reader local.
        const QString html = info(infoDict, xmp);
        QVERIFY(html.startsWith("<table>\n"));
        QVERIFY(html.endsWith("</table>\n"));
        for (const QString &r : rows)
            QVERIFY2(html.contains(r), qPrintable(html));
        for (const QString &a : absent)
            QVERIFY2(!html.contains(a), qPrintable(html));
    }

    // With neither Info nor XMP the value rows vanish, so the whole table can be compared. This
    // also fixes the order of the structure rows, which the contains() checks of valueRows() do
    // not.
    void structureRows()
    {
        const QString html = info(QByteArray(), QByteArray());
        // This must match the default name in info(), because the expected size is read from the
        // file that call has just written.
        const QString file = path("info.pdf");
        const QString expected = "<tr><td>Tagged:&nbsp;</td><td>no</td></tr>\n"
                                 "<tr><td>Form:&nbsp;</td><td>none</td></tr>\n"
                                 "<tr><td>Pages:&nbsp;</td><td>1</td></tr>\n"
                                 "<tr><td>Encrypted:&nbsp;</td><td>no</td></tr>\n"
                                 "<tr><td>Page size:&nbsp;</td><td>612 x 792 pts (rotated 0 degrees)</td></tr>\n"
                                 "<tr><td>Optimized:&nbsp;</td><td>no</td></tr>\n"
                                 "<tr><td>PDF version:&nbsp;</td><td>1.7</td></tr>\n"
                                 + QString("<tr><td>PDF size:&nbsp;</td><td>%1 Kb</td></tr>\n</table>\n").arg(QFileInfo(file).size() / 1024);
        QCOMPARE(html, "<table>\n" + expected);
        QVERIFY(!html.contains("Permissions"));
    }

    // Encrypts a plain file with the qpdf tool, which must be installed for the test to pass.
    // Printing and modifying are forbidden and copying is left alone, hence copy:yes, while
    // modify=none turns off both change and addNotes.
    void encryptionAndPermissions()
    {
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (secret) Tj ET";
        const QString plain = fixtures::write(path("plain.pdf"), PdfBuilder::document({page}));
        const QString aes = path("aes.pdf");
        QVERIFY(fixtures::run("qpdf", {"--encrypt", "user", "owner", "256", "--print=none", "--modify=none",
                                       "--", plain, aes}));
        // The owner password opens it, the permissions still read from the flags.
        CXpdfParser reader(aes, "owner", QString());
        QVERIFY(reader.isOk());
        const QString html = reader.getInfo();
        QVERIFY2(html.contains("<tr><td>Encrypted:&nbsp;</td><td>AES 256-bit</td></tr>\n"), qPrintable(html));
        QVERIFY2(html.contains("<tr><td>Permissions:&nbsp;</td><td>print:no copy:yes change:no addNotes:no</td></tr>\n"),
                 qPrintable(html));
    }

    // Labels are translated while the table is built, so the translator is installed before info()
    // and taken out right after it. The other tests expect English labels.
    void russianLabels()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
        QCoreApplication::installTranslator(&translator);
        const QString html = info("<< /Title (Info title) >>", QByteArray());
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(html.contains(row(QString::fromUtf8("Заголовок"), "Info title")), qPrintable(html));
        QVERIFY(html.contains(QString::fromUtf8("<tr><td>Зашифрованный:&nbsp;</td><td>нет</td></tr>\n")));
    }

    // The size is a whole number of kilobytes, rounded down: 1023 / 1024 gives 0, so the largest
    // file below one kilobyte shows "0 Kb" rather than 1.
    void smallFileSize()
    {
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (x) Tj ET";
        QByteArray bytes = PdfBuilder::document({page});
        // The padding below needs a positive count, so the unpadded document has to be shorter
        // than 1023 bytes.
        QVERIFY(bytes.size() < 1023);
        bytes += QByteArray(1023 - bytes.size(), '\n'); // whitespace after %%EOF
        const QString file = fixtures::write(path("small.pdf"), bytes);
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.getInfo().contains("<tr><td>PDF size:&nbsp;</td><td>0 Kb</td></tr>\n"));
    }

    // One document gathers the font kinds that the table treats differently: Type 3, a subset
    // name, a name with markup, symbolic fonts with and without a Unicode map, and a CID font.
    // Objects are added before whatever refers to them, since ref() needs their numbers.
    void fontsTable()
    {
        PdfBuilder b;
        // The glyph procedure of the Type 3 font: d1 sets its width and bounding box, then a
        // filled square is drawn.
        const int glyph = b.addStream(QByteArray(), "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
        const int type3 = b.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                                "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a " + PdfBuilder::ref(glyph) + " >> "
                                "/Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                                "/Widths [1000] /Resources << >> /Name /Boxes >>");
        // Six capitals and a plus sign mark a subset font. The table is expected to show the name
        // without this tag, as Arial-BoldMT.
        const int subset = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Arial-BoldMT >>");
        // In a PDF name #3C and #3E stand for < and >, so the font is called Evil<b> and its row
        // must carry the name escaped.
        const int odd = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Evil#3Cb#3E >>");
        // Problematic for Unicode: symbolic without a map, CID with Identity ordering without one.
        const int symbolDescriptor = b.add("<< /Type /FontDescriptor /FontName /Sym /Flags 4 /FontBBox [0 0 1000 1000] "
                                           "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>");
        const int symbolic = b.add("<< /Type /Font /Subtype /TrueType /BaseFont /Sym /FontDescriptor "
                                   + PdfBuilder::ref(symbolDescriptor) + " >>");
        // The map covers a single code, 61 to U+0041, and that is enough for the SymMapped row to
        // lose its X.
        const int toUnicode = b.addStream(QByteArray(), "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                          "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <61> <0041> "
                                          "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end");
        const int mapped = b.add("<< /Type /Font /Subtype /TrueType /BaseFont /SymMapped /FontDescriptor "
                                 + PdfBuilder::ref(symbolDescriptor) + " /ToUnicode " + PdfBuilder::ref(toUnicode) + " >>");
        // Flags 32 means non-symbolic, so the X expected for CidSans comes from its Identity
        // ordering and not from the descriptor.
        const int cidDescriptor = b.add("<< /Type /FontDescriptor /FontName /CidSans /Flags 32 /FontBBox [0 0 1000 1000] "
                                        "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>");
        const int descendant = b.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /CidSans /CIDSystemInfo "
                                     "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                                     + PdfBuilder::ref(cidDescriptor) + " >>");
        const int cid = b.add("<< /Type /Font /Subtype /Type0 /BaseFont /CidSans /Encoding /Identity-H "
                              "/DescendantFonts [" + PdfBuilder::ref(descendant) + "] >>");
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (x) Tj /T3 12 Tf (a) Tj ET";
        page.extraFonts = "/T3 " + PdfBuilder::ref(type3) + " /S1 " + PdfBuilder::ref(subset)
                          + " /S2 " + PdfBuilder::ref(odd) + " /S3 " + PdfBuilder::ref(symbolic)
                          + " /S4 " + PdfBuilder::ref(mapped) + " /C1 " + PdfBuilder::ref(cid);
        // All three pages use the same fonts. Six of the nine expected rows are the fonts added
        // above and the other three come with the builder's page; listing them per page would give
        // 27.
        const QString file = fixtures::write(path("fonts.pdf"), PdfBuilder::document({page, page, page}, QByteArray(), QByteArray(), &b));
        CXpdfParser reader(file, QString(), QString());
        const QString html = reader.getFontsInfo();
        QVERIFY(html.startsWith("<table>\n<tr bgcolor=\"#aaffaa\"><th>&nbsp;name&nbsp;</th>"));
        QVERIFY(html.endsWith("</table>\n"));
        // Shared by three pages, each font is listed once.
        QCOMPARE(html.count("<tr><td>"), 9);
        // The third column is "no" for fonts without a font program in the file and "yes" for the
        // Type 3 font, whose glyphs are part of the PDF. An X in the fourth marks trouble with
        // Unicode.
        QVERIFY2(html.contains("<tr><td>Helvetica&nbsp;</td><td>Type 1&nbsp;</td><td align=\"center\">no</td><td align=\"center\"></td></tr>\n"),
                 qPrintable(html));
        QVERIFY(html.contains("<tr><td>Arial-BoldMT&nbsp;</td>"));
        QVERIFY(html.contains("<td>Type 3&nbsp;</td><td align=\"center\">yes</td><td align=\"center\">X</td></tr>\n"));
        QVERIFY(html.contains("<tr><td>Evil&lt;b&gt;&nbsp;</td>"));
        QVERIFY2(html.contains("<tr><td>Sym&nbsp;</td><td>TrueType&nbsp;</td><td align=\"center\">no</td><td align=\"center\">X</td></tr>\n"),
                 qPrintable(html));
        QVERIFY(html.contains("<tr><td>SymMapped&nbsp;</td><td>TrueType&nbsp;</td><td align=\"center\">no</td><td align=\"center\"></td></tr>\n"));
        QVERIFY(html.contains("<tr><td>CidSans&nbsp;</td><td>CID TrueType&nbsp;</td><td align=\"center\">no</td><td align=\"center\">X</td></tr>\n"));
    }

    void deepFormChain()
    {
        // Each form's resources hold the next form: no cycle, only depth. The walk must end
        // without exhausting the stack and still list the fonts near the top.
        PdfBuilder b;
        // Each form names the one after it, so object numbers are reserved first and the contents
        // set once the next number is known.
        const int first = b.reserve();
        int previous = first;
        // Runs 59999 times and so links 60000 forms, counting the first.
        for (int i = 1; i < 60000; ++i) {
            const int next = b.reserve();
            b.set(previous, "<< /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /X " + PdfBuilder::ref(next)
                                + " >> >> /Length 0 >>\nstream\n\nendstream");
            previous = next;
        }
        // The last form has no resources, which ends the chain.
        b.set(previous, "<< /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream");
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (x) Tj ET";
        // The page content never draws X0, so the chain is reached through the resources alone.
        page.extraResources = "/XObject << /X0 " + PdfBuilder::ref(first) + " >>";
        const QString file = fixtures::write(path("chain.pdf"), PdfBuilder::document({page}, QByteArray(), QByteArray(), &b));
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.isOk());
        const QString html = reader.getFontsInfo();
        QVERIFY2(html.contains("<tr><td>Helvetica&nbsp;</td>"), qPrintable(html));
        QVERIFY(html.endsWith("</table>\n"));
    }

    // A file that cannot be opened still gives a well-formed empty table, not an empty string. The
    // facade joins the Info table and the fonts table, hence two empty ones in a row.
    void documentNotOpened()
    {
        CXpdfParser reader(path("missing.pdf"), QString(), QString());
        QCOMPARE(reader.getInfo(), QString("<table>\n</table>\n"));
        QCOMPARE(reader.getFontsInfo(), QString("<table>\n</table>\n"));
        XpdfParser facade(path("missing.pdf"), QString(), QString());
        QCOMPARE(facade.getInfo(), QString("<table>\n</table>\n<table>\n</table>\n"));
    }
};

QTEST_MAIN(TestPdfInfo)
#include "tst_pdfinfo.moc"
