#pragma once
// Kit-side pieces the reader's source files share. Included by cxpdfparser*.cpp only.
#include <GfxFont.h>
#include <GfxState.h>
#include <TextOutputDev.h>

#include "pdfreader/formdeadline.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QStringList>

#include "pageitemformat.h"

#include <memory>
#include <vector>

// Page JSON of items: {"scene": items}, indented.
QByteArray pageJsonOf(const QJsonArray &items);

// The families of a font file in the fonts directory, registered with Qt's font database the
// first time (on the GUI thread only: elsewhere nothing is registered and nothing answered);
// added is set when this call registered it.
QStringList registeredFamilies(const QString &path, bool *added = nullptr);

class CXpdfParser;

// The text device that makes words only of the characters the reader's 300-dpi picture leaves
// out (upright, visible, in a font that draws them), so nothing is shown twice or lost. It
// also remembers the fonts drawn, to find a word's font.
class WordTextDevice : public FormsWithinDeadline<TextOutputDev> {
public:
    explicit WordTextDevice(CXpdfParser *reader = nullptr);
    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode c, int nBytes, const Unicode *u, int uLen) override;
    // The font of a word's first character, or none.
    // The font of the word's character at index.
    GfxFont *fontOf(const TextWord *word, int index = 0);

    // The resolution of the page picture these words go with: the renderer's test for upright
    // text depends on it, so the words are judged as at that resolution.
    void setRenderDpi(double dpi) { m_renderDpi = dpi; }

    // The renderer's test for text it leaves out, with the font matrix scaled by scale.
    static bool isUprightText(const GfxState *state, double scale);

    void incCharCount(int nChars) override;

    // Where each character of an upright word stands: the kit keeps one baseline and size per
    // word, yet merges letters set apart vertically (the lowered E of a logo). Empty when the
    // characters drawn cannot be matched to the word's.
    struct CharPlace {
        double baseline = 0;
        double size = 0;
        double right = 0; // where the character's own advance ends
    };
    std::vector<CharPlace> placesOf(const TextWord *word) const;

private:
    // A character handed to the kit, at the kit's count of content bytes.
    struct DrawnChar {
        int pos;
        double x;
        CharPlace place;
    };

    CXpdfParser *m_reader;
    double m_renderDpi = 300;
    std::vector<DrawnChar> m_drawn;
    int m_charPos = 0;
    std::vector<std::shared_ptr<GfxFont>> m_fonts;
    QHash<const TextFontInfo *, GfxFont *> m_fontOfInfo;
};
