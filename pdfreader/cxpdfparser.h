#pragma once
// The PDF reader: owns the kit's objects of one document. Every call into the kit lives in
// cxpdfparser*.cpp; the rest of the program sees Qt types only.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QJsonArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <utility>

#include "picturelimits.h"
#include "pdfreader/readerrole.h"

class OutputDev;
class PainterOutputDev;
class QPainter;
class QRectF;
class Page;
class PDFDoc;
class SplashOutputDev;
class TextOutputDev;
class TextWord;
class GfxFont;
class GfxState;
class WordTextDevice;
class FontStreamGuard;
struct FontChoice;

class CXpdfParser {
public:
    CXpdfParser(const QString &fileName, const QString &ownerPassword, const QString &userPassword,
                ReaderRole role = ReaderRole::Gui);
    ~CXpdfParser();
    CXpdfParser(const CXpdfParser &) = delete;
    CXpdfParser &operator=(const CXpdfParser &) = delete;

    // No page picture gets more pixels than this: a poster-sized or hostile page is drawn at a
    // lower resolution rather than allocating gigabytes (the view scales it to the page anyway).
    static constexpr double maxPagePixels = picturelimits::kMaxPagePixels;
    // A page box side beyond this or not finite is not believed: the media box stands in, or
    // the default page size. Far beyond any real page (the format itself stops at 14400 points
    // per user unit), yet every pixel size computed from it still fits an int.
    static constexpr double maxPageSide = 1e8;

    // How long one drawing or reading of a page may take before it is stopped; the page then
    // shows empty and lastError() says why. Process-wide; 0 stops every page at once.
    static void setPageTimeLimit(int milliseconds);
    static int pageTimeLimit();
    // What went wrong with the last page drawn or read, empty when nothing did.
    QString lastError() const { return m_lastError; }

    bool isOk() const;
    int getErrorCode() const;
    int getNumPages() const;
    // In points; a page outside 1..count answers page 1's crop box.
    QSizeF sizePage(int page);
    // New pictures the caller owns; none when the document did not open or the page is not in it.
    QImage *getPageThumbnail(int page);
    QImage *getPageFull(int page);
    // The page's background as getPageFull draws it (upright text left out, transparency kept),
    // drawn straight at `size` pixels (the size it is kept at) instead of at 300 dpi and shrunk.
    // The reader's bitmap for it is reused from page to page. A page that draws nothing sets
    // *transparent; a fully opaque picture comes as Format_RGB32, any other as Format_ARGB32. A
    // size beyond the pixel budget is brought within it, proportions kept. Null when the page
    // could not be drawn: lastError() then says why. `cancel`, when set, stops the drawing.
    QImage getPageSized(int page, const QSize &size, bool *transparent = nullptr,
                        const std::atomic<bool> *cancel = nullptr);

    // Paints what of the page does not become items into target (painter coordinates, the page's
    // box fitted to it): as vectors, pictures at their own resolution
    // and glyph outlines where every construct on the page can be followed, else as one picture
    // of at least 300 dpi. False, with lastError() saying why, when the page could not be drawn.
    bool paintPage(int page, QPainter *painter, const QRectF &target);

    QByteArray getPageObject(int page);
    QByteArray getTextObject(int page, TextOutputDev *textDevice);
    // The items of getPageObject, not written out as text (for callers that read them at once);
    // false where getPageObject answers nothing.
    bool pageItems(int page, QJsonArray *items);
    // The texts of the page's text items, in the order pageItems gives those items, and nothing
    // else of them: no fonts, places or pictures are made. False where pageItems answers nothing.
    bool pageWords(int page, QStringList *texts);
    QFont fontWord(const TextWord *word);
    QColor colorWord(const TextWord *word);
    bool registerFont(const GfxFont *font, QString &family);
    bool saveFont(const GfxFont *font, const QString &fontsDirectory, QString &family);
    void prepareFonts();

    // Whether a character drawn with this state becomes part of a word's item, or is left to
    // the page picture: upright, visible and unclipped text in a font that can draw it. Both
    // the text device and the page renderer ask, so each character shows exactly once.
    // scale turns the state's device space into the 300-dpi picture's.
    bool charBecomesItem(GfxState *state, double x, double y, double dx, double dy, const unsigned int *u,
                         int uLen, double scale);

    QString getInfo();
    QString getFontsInfo();

    QList<QImage> getPageImages(int page);
    QByteArray getImageObject(int page);

    QString fileName() const { return m_fileName; }

private:
    bool pageInRange(int page) const { return page >= 1 && page <= getNumPages(); }
    QImage *renderPage(int page, double dpi, bool full, bool *reduced = nullptr);
    QSize renderSize72(int page) const;
    // The crop box's size in points, or the media box's when the crop box is not believable;
    // an invalid size when neither is.
    static QSizeF believableBox(Page *p);
    // Runs the device over the page within the time limit; false, with lastError() set, when
    // the page was stopped.
    bool displayWithinLimit(OutputDev *device, int page, double dpi, double vDpi = 0,
                            const std::atomic<bool> *cancel = nullptr);
    static std::shared_ptr<PDFDoc> openDocument(const QString &fileName, const QString &ownerPassword,
                                                const QString &userPassword);
    // Opens the document afresh from the same file after so many pages shown (see the .cpp);
    // called where a page is begun, never while a device or page of the old one is in use.
    void renewIfDue();
    // What a shown page keeps, counted in annotations (a page without any keeps about as much
    // as two), and how much of it a document may keep before it is opened afresh: about a MB.
    static constexpr int kKeptPerPage = 2;
    static constexpr int kKeptPerDocument = 4096;
    // The resolution of the page's 300-dpi picture: lower for a page beyond the pixel budget.
    double fullDpi(int page) const;
    // The font of the word's character at index, for text; ownFace is set when every character
    // of text is drawn by that font's own face.
    // The words' items of getTextObject; false where it answers nothing.
    // textsOnly: only the items' texts are wanted, and go there.
    bool textItems(int page, TextOutputDev *textDevice, QJsonArray *items, QStringList *textsOnly = nullptr);
    QFont wordFont(WordTextDevice *device, const TextWord *word, int index, const QString &text,
                   bool *ownFace = nullptr);
    // Where the item of a word in this font draws its baseline (see textItemBaseline): one
    // layout per face, when the face draws the whole word.
    double wordBaseline(const QFont &font, const QString &text, bool ownFace);
    // How words of this PDF font are drawn, decided once per font.
    const FontChoice &fontChoice(GfxFont *font);
    // Writes the font's program as a TrueType file of its own family and registers it; the
    // characters its map covers go to unicodes. beyondLimits is set when the program was not
    // converted because it is beyond what a conversion may cost.
    bool exportFont(GfxFont *font, const QString &fontsDirectory, QString &family, QSet<uint> *unicodes,
                    bool *beyondLimits = nullptr);
    const QSet<QString> &fontFamilies();

    QString m_fileName;
    ReaderRole m_role = ReaderRole::Gui;
    QString m_lastError;
    std::shared_ptr<PDFDoc> m_doc;
    // Hides from the kit the font streams that unpack beyond what it may read.
    std::unique_ptr<FontStreamGuard> m_fontGuard;
    int m_fileHandle = -1;
    QString m_renewPath;
    QString m_ownerPassword;
    QString m_userPassword;
    int m_keptSinceOpen = 0;
    std::unique_ptr<WordTextDevice> m_textDevice;
    // One renderer per kind of picture for the reader's life: fonts are loaded and glyphs
    // drawn once, not again for every page.
    std::unique_ptr<SplashOutputDev> m_thumbnailDevice;
    std::unique_ptr<SplashOutputDev> m_fullDevice;
    // Keeps its bitmap between pages: pages of one size are drawn into the same memory.
    std::unique_ptr<SplashOutputDev> m_sizedDevice;
    // Paints pages for the output; keeps the pictures pages share.
    std::unique_ptr<PainterOutputDev> m_painterDevice;
    QMap<int, QSize> m_renderSizes;
    QMap<QString, QStringList> m_fontCache;

    // What the fonts converted for the page being read took (see kPageConversionMs).
    qint64 m_pageConversionMs = 0;
    // Fonts that could not be exported, so later words do not try again.
    QSet<QString> m_failedFonts;
    // Of those, the ones beyond the conversion's limits: the picture keeps their words.
    QSet<QString> m_fontsBeyondLimits;
    // By font object; none where the picture keeps the font's words.
    QHash<QString, std::shared_ptr<FontChoice>> m_fontChoices;
    const GfxFont *m_lastChoiceFont = nullptr;
    std::pair<int, int> m_lastChoiceId;
    const FontChoice *m_lastChoice = nullptr;
    // Each cached PDF font name with its family (the font cache read the other way round).
    QHash<QString, QString> m_familyOfName;
    // By QFont::key and script, for fonts whose face draws every character of the word.
    QHash<QString, double> m_baselines;
    // The font database's families, read once and dropped when this reader registers a font.
    QSet<QString> m_families;
    bool m_familiesValid = false;
};
