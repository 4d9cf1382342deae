// Document information: the Info/XMP table and the fonts table, as HTML.
#include "pdfreader/cxpdfparser.h"

#include "pdfreader/fontstreams.h"
#include "pdfreader/fonttypename.h"
#include "pdfreader/fontwalk.h"
#include "pdfreader/pdftextrules.h"

#include <Annot.h>
#include <Catalog.h>
#include <GfxFont.h>
#include <PDFDoc.h>
#include <Page.h>
#include <UTF.h>
#include <XRef.h>
#include <goo/GooString.h>
#include <goo/gmem.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>

#include <vector>

namespace {

// The context must stay "QObject", because the row labels in getInfo() are marked for translation
// under that name and are looked up here only when the row is written.
QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString yesNo(bool value)
{
    return value ? tr("yes") : tr("no");
}

QString decodeTextString(const GooString *s)
{
    Unicode *ucs4 = nullptr;
    // The call allocates the character array and leaves it to the caller; fromUcs4() copies it, so
    // it can be freed right after.
    const int n = TextStringToUCS4(s->toStr(), &ucs4);
    const QString text = QString::fromUcs4(reinterpret_cast<const uint *>(ucs4), n);
    gfree(ucs4);
    return text;
}

QDomElement firstChildNamed(const QDomNode &parent, const QString &name)
{
    return parent.firstChildElement(name);
}

// The XMP value of k1 (or k2) in the first rdf:Description that has one as character data.
QString xmpValue(const QDomElement &rdf, const QString &k1, const QString &k2)
{
    for (QDomElement d = rdf.firstChildElement(QStringLiteral("rdf:Description")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("rdf:Description"))) {
        QDomElement e = firstChildNamed(d, k1);
        // The second name is tried within the same description, so an earlier description with k2
        // wins over a later one with k1.
        if (e.isNull() && !k2.isEmpty())
            e = firstChildNamed(d, k2);
        if (e.isNull())
            continue;
        QDomNode node;
        // A value may stand directly in the element or in a list: alternatives by language, as
        // titles have, or a sequence, as authors have. Only the first list entry is read, so of
        // two authors the first is shown.
        QDomElement container = e.firstChildElement(QStringLiteral("rdf:Alt"));
        if (container.isNull())
            container = e.firstChildElement(QStringLiteral("rdf:Seq"));
        if (!container.isNull()) {
            const QDomElement li = container.firstChildElement(QStringLiteral("rdf:li"));
            if (li.isNull())
                continue;
            node = li.firstChild();
        } else {
            node = e.firstChild();
        }
        // An empty element has no first child, and the null node fails this test too; the search
        // then goes on with the next description.
        if (node.isCharacterData())
            return node.toCharacterData().data();
    }
    // A null string, as distinct from an empty one, tells getInfo() that nothing was found and the
    // Info dictionary is to be asked.
    return QString();
}

// One row of the fonts table.
QString fontRow(XRef *xref, Ref ref, Dict *dict)
{
    // The tag "F0" only fills the parameter for a resource name; the row does not show it.
    const std::unique_ptr<GfxFont> font = GfxFont::makeFont(xref, "F0", ref, dict);
    if (!font)
        return QString();
    QString name;
    if (font->getName()) {
        name = QString::fromUtf8(font->getName()->c_str());
        // Drops the tag that marks a subset: "ABCDEF+Arial" has its plus at 6, and the text from 7
        // on is "Arial".
        const int plus = name.indexOf(QLatin1Char('+'));
        if (plus >= 0)
            name = name.mid(plus + 1);
    }
    const GfxFontType type = font->getType();
    Ref embedded;
    // The glyphs of a Type 3 font are drawn by the document itself, so it counts as embedded
    // without a font file. The reference is needed for the call alone.
    const bool isEmbedded = type == fontType3 || font->getEmbeddedFontID(&embedded);
    bool problematic = false;
    // A font is problematic when its codes may not lead to characters; a ToUnicode map settles
    // that, so such a font is not looked at further.
    if (!font->hasToUnicodeCMap()) {
        if (type == fontType3) {
            problematic = true;
        } else if (font->isCIDFont()) {
            const GooString *collection = static_cast<const GfxCIDFont *>(font.get())->getCollection();
            // An Identity collection, such as "Adobe-Identity", says nothing about which
            // characters its glyph numbers mean, whereas one such as "Adobe-Japan1" does.
            problematic = collection && QByteArray(collection->c_str()).endsWith("-Identity");
        } else {
            problematic = font->getFlags() & fontSymbolic;
        }
    }
    // The four texts go in by one arg() call, which replaces all places at once. With chained
    // calls a font name containing "%2" would take the next value. The name is escaped because it
    // comes from the document.
    return QStringLiteral("<tr><td>%1&nbsp;</td><td>%2&nbsp;</td><td align=\"center\">%3</td><td align=\"center\">%4</td></tr>\n")
        .arg(name.toHtmlEscaped(), fontTypeName(type), yesNo(isEmbedded),
             problematic ? QStringLiteral("X") : QString());
}

// The fonts table's rows: every font the pages, their annotations and the form's fields draw.
QString fontRows(PDFDoc *doc)
{
    QString rows;
    XRef *xref = doc->getXRef();
    // The walk hands each font it finds to this function, which appends to rows by reference; rows
    // must therefore outlive the walk.
    FontWalk walk(doc, [&rows, xref](Ref ref, Dict *font) { rows += fontRow(xref, ref, font); });
    // The kit numbers pages from 1, so the last number is included.
    for (int i = 1; i <= doc->getNumPages(); ++i)
        walk.page(i);
    walk.form(false);
    return rows;
}

} // namespace

QString CXpdfParser::getInfo()
{
    QString html = QStringLiteral("<table>\n");
    if (!isOk())
        return html + QStringLiteral("</table>\n");

    // Stays null when there is no metadata, when it is not well-formed XML or when its root is
    // another element; every value then comes from the Info dictionary.
    QDomElement rdf;
    if (const std::unique_ptr<GooString> metadata = m_doc->readMetadata()) {
        QDomDocument xmp;
        if (xmp.setContent(QByteArray(metadata->c_str(), metadata->getLength()))) {
            // The rdf:RDF element may be wrapped in x:xmpmeta or be the root itself. Names are
            // compared with their prefixes as written, since the document is parsed without
            // namespace processing.
            const QDomElement root = xmp.documentElement();
            if (root.tagName() == QLatin1String("x:xmpmeta"))
                rdf = root.firstChildElement(QStringLiteral("rdf:RDF"));
            else if (root.tagName() == QLatin1String("rdf:RDF"))
                rdf = root;
        }
    }
    const Object info = m_doc->getDocInfo();

    // The label is both the text to translate and the key in the Info dictionary, so changing its
    // wording would also change which entry is looked up. k1 and k2 are the XMP names, k2 being
    // null where there is just one.
    struct Row {
        const char *label;
        const char *k1;
        const char *k2;
        bool date;
    };
    static const Row rows[] = {
        {QT_TRANSLATE_NOOP("QObject", "Title"), "dc:title", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "Subject"), "dc:description", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "Keywords"), "pdf:Keywords", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "Author"), "dc:creator", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "Creator"), "xmp:CreatorTool", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "Producer"), "pdf:Producer", nullptr, false},
        {QT_TRANSLATE_NOOP("QObject", "CreationDate"), "xap:CreateDate", "xmp:CreateDate", true},
        {QT_TRANSLATE_NOOP("QObject", "ModDate"), "xap:ModifyDate", "xmp:ModifyDate", true},
    };
    for (const Row &row : rows) {
        QString value;
        if (!rdf.isNull()) {
            value = xmpValue(rdf, QLatin1String(row.k1), row.k2 ? QLatin1String(row.k2) : QString());
            if (!value.isNull() && row.date) {
                // A date that cannot be read comes back empty, and the text from the metadata is
                // then shown as it stands.
                const QString date = xmpDateText(value);
                if (!date.isEmpty())
                    value = date;
            }
        }
        // XMP goes before the Info dictionary, which is asked only when XMP has no value at all; a
        // value that is empty but present is not replaced.
        if (value.isNull() && info.isDict()) {
            const Object entry = info.dictLookup(row.label);
            if (entry.isString()) {
                const GooString *s = entry.getString();
                if (row.date)
                    value = pdfDateText(QByteArray(s->c_str(), s->getLength()));
                // Reached by the rows that are not dates, whose value is still null here, and by
                // dates that pdfDateText() could not read, which are shown undecorated.
                if (value.isEmpty())
                    value = decodeTextString(s);
            }
        }
        // A property found in neither place gets no row. The value is escaped, as it is the
        // document's own text put into HTML.
        if (!value.isNull())
            html += QStringLiteral("<tr><td>") + tr(row.label) + QStringLiteral(":&nbsp;</td><td>")
                    + value.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
    }

    Object catalog = m_doc->getXRef()->getCatalog();
    // Judged by the presence of a structure tree in the catalog alone.
    const bool tagged = catalog.isDict() && catalog.dictLookup("StructTreeRoot").isDict();
    html += (tagged ? tr("<tr><td>Tagged:&nbsp;</td><td>yes</td></tr>")
                    : tr("<tr><td>Tagged:&nbsp;</td><td>no</td></tr>")) + QLatin1Char('\n');

    // A null object stands in when there is no catalog, so that the one test below covers a
    // missing catalog, a missing form and an entry of the wrong type.
    const Object form = catalog.isDict() ? catalog.dictLookup("AcroForm") : Object(objNull);
    if (!form.isDict()) {
        html += tr("<tr><td>Form:&nbsp;</td><td>none</td></tr>");
    } else {
        // XFA data is either one stream or an array of named packets; anything else leaves the
        // form a plain AcroForm.
        const Object xfa = form.dictLookup("XFA");
        if (!xfa.isStream() && !xfa.isArray()) {
            html += tr("<tr><td>Form:&nbsp;</td><td>AcroForm</td></tr>");
        } else {
            const Object needsRendering = catalog.dictLookup("NeedsRendering");
            // Without the entry, or with one that is not a boolean, the XFA form is called static.
            html += needsRendering.isBool() && needsRendering.getBool()
                        ? tr("<tr><td>Form:&nbsp;</td><td>dynamic XFA</td></tr>")
                        : tr("<tr><td>Form:&nbsp;</td><td>static XFA</td></tr>");
        }
    }
    html += QLatin1Char('\n');

    const int pages = getNumPages();
    html += tr("<tr><td>Pages:&nbsp;</td><td>%1</td></tr>").arg(pages) + QLatin1Char('\n');

    XRef *xref = m_doc->getXRef();
    if (!xref->isEncrypted()) {
        html += tr("<tr><td>Encrypted:&nbsp;</td><td>no</td></tr>") + QLatin1Char('\n');
    } else {
        unsigned char *fileKey = nullptr;
        CryptAlgorithm algorithm = cryptRC4;
        int keyLength = 0;
        xref->getEncryptionParameters(&fileKey, &algorithm, &keyLength);
        // The length is in bytes: 16 gives "128-bit". Every algorithm other than RC4 is shown as
        // AES, whatever its variant.
        html += tr("<tr><td>Encrypted:&nbsp;</td><td>%1 %2-bit</td></tr>")
                    .arg(algorithm == cryptRC4 ? QStringLiteral("RC4") : QStringLiteral("AES"))
                    .arg(keyLength * 8)
                + QLatin1Char('\n');
        // From the flags alone, also when the owner password opened the document.
        const int flags = xref->getPermFlags();
        // The bits are those of the PDF's permission entry. Copying, 16, comes before changing, 8,
        // in the text, so the order of the arguments matters: with only 4 and 16 set the row reads
        // print yes, copy yes, change no, addNotes no.
        html += tr("<tr><td>Permissions:&nbsp;</td><td>print:%1 copy:%2 change:%3 addNotes:%4</td></tr>")
                    .arg(yesNo(flags & 4), yesNo(flags & 16), yesNo(flags & 8), yesNo(flags & 32))
                + QLatin1Char('\n');
    }

    if (pages > 0) {
        // The first page stands for the document, and the row is left out if it cannot be loaded.
        // Width and height are those of the crop box before rotation, which is given beside them.
        if (Page *first = m_doc->getPage(1)) {
            html += tr("<tr><td>Page size:&nbsp;</td><td>%1 x %2 pts (rotated %3 degrees)</td></tr>")
                        .arg(QString::number(first->getCropWidth(), 'g', 6),
                             QString::number(first->getCropHeight(), 'g', 6),
                             QString::number(first->getRotate()))
                    + QLatin1Char('\n');
        }
    }
    html += tr("<tr><td>Optimized:&nbsp;</td><td>%1</td></tr>").arg(yesNo(m_doc->isLinearized()))
            + QLatin1Char('\n');
    // Major 1 and minor 7 make 1.7, printed with one decimal so that 2.0 does not shrink to 2.
    const double version = m_doc->getPDFMajorVersion() + m_doc->getPDFMinorVersion() / 10.0;
    html += tr("<tr><td>PDF version:&nbsp;</td><td>%1</td></tr>").arg(QString::number(version, 'f', 1))
            + QLatin1Char('\n');
    // The size is that of the file on disk at this moment, in whole units of 1024 bytes rounded
    // down: 2047 bytes show as 1.
    html += tr("<tr><td>PDF size:&nbsp;</td><td>%1 Kb</td></tr>").arg(QFileInfo(m_fileName).size() / 1024)
            + QLatin1Char('\n');
    return html + QStringLiteral("</table>\n");
}

QString CXpdfParser::getFontsInfo()
{
    QString html = QStringLiteral("<table>\n");
    if (!isOk())
        return html + QStringLiteral("</table>\n");
    // The four headings match, in order, the four cells fontRow() writes for each font.
    html += tr("<tr bgcolor=\"#aaffaa\"><th>&nbsp;name&nbsp;</th><th>&nbsp;type&nbsp;</th><th>&nbsp;embedded&nbsp;</th><th>&nbsp;problematic&nbsp;</th></tr>")
            + QLatin1Char('\n');
    // Listing a font reads its program: the streams it reaches are measured first.
    if (m_fontGuard)
        for (int i = 1; i <= getNumPages(); ++i)
            m_fontGuard->guardPage(m_doc.get(), i);
    html += fontRows(m_doc.get());
    return html + QStringLiteral("</table>\n");
}
