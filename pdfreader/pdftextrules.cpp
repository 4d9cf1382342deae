/*
 * Turns raw PDF values into what a display needs: a font name into style flags and a lookup name,
 * code points into text, points into a pixel rectangle, and metadata dates into local-time
 * strings. The functions keep no state between calls, so they can be used in any order. The text
 * and mark functions both pass characters through mapPrivateUse first, so a character is judged by
 * its plain form. Both date readers start from defaults, overwrite the fields they find and end in
 * formatLocalTime, where an empty string means failure.
 */
#include "pdfreader/pdftextrules.h"

#include "scene/pointstopixels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A name ending and the style it stands for. Both flags replace what the font descriptor said, so
// "Roman" also clears a bold or italic flag.
struct StyleSuffix {
    const char *name;
    bool bold;
    bool italic;
};

// Order matters: the first entry that ends the name wins.
const StyleSuffix styleSuffixes[] = {
    {"Roman", false, false},        {"Regular", false, false},      {"Condensed", false, false},
    {"CondensedBold", true, false}, {"CondensedLight", false, false}, {"SemiBold", true, false},
    {"BoldItalicMT", true, true},   {"BoldItalic", true, true},     {"Bold_Italic", true, true},
    {"BoldOblique", true, true},    {"Bold_Oblique", true, true},   {"BoldMT", true, false},
    {"Bold", true, false},          {"ItalicMT", false, true},      {"Italic", false, true},
    {"Oblique", false, true},       {"Light", false, false},
};

// A family whose pitch and serifs are known by name; the entry overrides the descriptor's flags.
struct StandardFont {
    const char *name;
    bool fixed;
    bool serif;
};

const StandardFont standardFonts[] = {
    {"Arial", false, false},     {"Courier", true, false},          {"Futura", false, false},
    {"Helvetica", false, false}, {"Minion", false, true},           {"NewCenturySchlbk", false, true},
    {"Times", false, true},      {"TimesNew", false, true},         {"Times_New", false, true},
    {"Verdana", false, false},   {"LucidaSans", false, false},
};

// Compares exactly len bytes and stops at no terminator, so the caller must know that both sides
// hold that many. A len of 0 counts as equal.
bool equalsIgnoringCase(const char *a, const char *b, int len)
{
    for (int i = 0; i < len; ++i) {
        // tolower is undefined for negative values other than EOF, so bytes above 0x7F must be
        // widened as unsigned.
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb))
            return false;
    }
    return true;
}

unsigned int mapPrivateUse(unsigned int c)
{
    if (c < 0xF6F9 || c > 0xF7FF)
        return c;
    switch (c) {
    case 0xF6F9: return 0x0141;
    case 0xF6FA: return 0x0152;
    case 0xF6FD: return 0x0160;
    case 0xF6FF: return 0x017D;
    case 0xF721: return '!';
    case 0xF724: return '$';
    case 0xF726: return '&';
    case 0xF73F: return '?';
    case 0xF7A1: return 0x00A1;
    case 0xF7A2: return 0x00A2;
    case 0xF7BF: return 0x00BF;
    case 0xF7FF: return 0x0178;
    default: break;
    }
    // Old-style figures keep the order of the digits: 0xF733 becomes '0' + 3, which is '3'.
    if (c >= 0xF730 && c <= 0xF739)
        return '0' + (c - 0xF730);
    if (c >= 0xF761 && c <= 0xF77A)
        return 'A' + (c - 0xF761);
    // The accented capitals lie in two ranges because 0xD7, between them, is the multiplication
    // sign and not a letter. 0xF7E9 becomes 0xC9; 0xF7FF breaks the pattern and is handled in the
    // switch.
    if (c >= 0xF7E0 && c <= 0xF7F6)
        return 0x00C0 + (c - 0xF7E0);
    if (c >= 0xF7F8 && c <= 0xF7FE)
        return 0x00D8 + (c - 0xF7F8);
    return c;
}

// The lead byte tells the length and holds the top bits, and each following byte holds six more.
// 0xE9 is written as 0xC3 0xA9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
void appendUtf8(QByteArray &out, unsigned int c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x200000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x4000000) {
        out += char(0xF8 | (c >> 24));
        for (int shift = 18; shift >= 0; shift -= 6)
            out += char(0x80 | ((c >> shift) & 0x3F));
    } else if (c < 0x80000000u) {
        out += char(0xFC | (c >> 30));
        for (int shift = 24; shift >= 0; shift -= 6)
            out += char(0x80 | ((c >> shift) & 0x3F));
    }
    // 2^31 and above has no encoding and is dropped.
}

// mktime also normalises fields outside their range, so month 13 becomes January of the next year
// instead of failing.
QString formatLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets the C library decide whether daylight saving applied on that date; 0
    // would shift summer times by an hour.
    t.tm_isdst = -1;
    if (mktime(&t) == time_t(-1))
        return QString();
    char buffer[256];
    const size_t n = strftime(buffer, sizeof buffer, "%c", &t);
    // strftime returns 0 when the result doesn't fit, and the buffer's content is then undefined.
    if (n == 0)
        return QString();
    return QString::fromLocal8Bit(buffer, int(n));
}

// All or nothing: pos and value change only when all count digits are there, so a caller's default
// survives a failed read.
bool readDigits(const QString &text, int &pos, int count, int &value)
{
    if (pos + count > text.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        // isDigit also accepts the digits of other scripts; the upper bound leaves only '0' to
        // '9', for which the subtraction below holds.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = v;
    pos += count;
    return true;
}

// Moves pos only on a match, so a chain of reads joined by && stops at the first part that is
// missing.
bool readChar(const QString &text, int &pos, char c)
{
    if (pos < text.size() && text.at(pos) == QLatin1Char(c)) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

// Each step shortens the view n, len without copying. "ABCDEF+Arial-BoldMT" loses its tag, then
// "BoldMT" sets bold and leaves "Arial-", the hyphen goes, and "Arial" is found among the standard
// fonts and becomes the base.
PdfFontStyle analysePdfFontName(const QByteArray &name, int flags)
{
    PdfFontStyle style;
    style.fixed = flags & PdfFixedPitch;
    style.serif = flags & PdfSerif;
    style.italic = flags & PdfItalic;
    style.bold = flags & PdfForceBold;
    if (name.isEmpty())
        return style;
    style.base = name;

    const char *n = name.constData();
    int len = name.size();
    // A subset tag is six capitals and a plus sign. At least 8 bytes are needed so that a name
    // remains after it.
    bool tagged = len >= 8 && n[6] == '+';
    for (int i = 0; tagged && i < 6; ++i)
        tagged = n[i] >= 'A' && n[i] <= 'Z';
    if (tagged) {
        n += 7;
        len -= 7;
    }

    for (const StyleSuffix &suffix : styleSuffixes) {
        const int suffixLen = int(std::strlen(suffix.name));
        // The suffix must be shorter than the name: a font called just "Bold" keeps its name and
        // isn't left with an empty base.
        if (suffixLen < len && equalsIgnoringCase(n + len - suffixLen, suffix.name, suffixLen)) {
            style.bold = suffix.bold;
            style.italic = suffix.italic;
            len -= suffixLen;
            // One separator goes with the suffix, but never the last character that is left.
            if (len >= 2) {
                const char last = n[len - 1];
                if (last == '-' || last == ',' || last == '.' || last == '_')
                    --len;
            }
            break;
        }
    }

    for (const StandardFont &font : standardFonts) {
        // Only len bytes are compared, so the start of an entry matches too: "Helv" takes the
        // values of Helvetica. A longer name such as "ArialNarrow" matches none and keeps the
        // flags.
        if (len <= int(std::strlen(font.name)) && equalsIgnoringCase(n, font.name, len)) {
            style.fixed = font.fixed;
            style.serif = font.serif;
            break;
        }
    }
    style.base = QByteArray(n, len);
    return style;
}

unsigned int pdfPlainCodePoint(unsigned int c)
{
    return mapPrivateUse(c);
}

QString pdfWordText(const unsigned int *chars, int count)
{
    QByteArray utf8;
    // Two bytes a character is only a starting size; the array grows when a word needs more.
    utf8.reserve(count * 2);
    for (int i = 0; i < count; ++i)
        appendUtf8(utf8, mapPrivateUse(chars[i]));
    return QString::fromUtf8(utf8);
}

bool pdfIsMark(unsigned int c)
{
    const QChar::Category category = QChar::category(mapPrivateUse(c));
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool pdfSameRun(double baseline0, double size0, double baseline1, double size1)
{
    // Loose enough for the rounding of positions in the content stream, tight enough that a
    // letter lowered or raised by a tenth of its size is seen.
    const double size = std::max(std::fabs(size0), std::fabs(size1));
    // Measured against the larger size, so swapping the two characters gives the same answer. At
    // size 10, baselines may differ by 0.5 and sizes by 0.1.
    return std::fabs(baseline0 - baseline1) <= 0.05 * size && std::fabs(size0 - size1) <= 0.01 * size;
}

QRectF pdfWordGeometry(double xMin, double xMax, double yMax, double baseline, double margin,
                       double baselineBelowTop)
{
    // Held within a range whose differences still fit an int, and in 1/64 pixel, which the
    // page JSON writes short and exactly: a word at an extreme coordinate must not wrap.
    auto held = [](double v) {
        // Infinite and NaN coordinates become 0, since clamp alone would let a NaN through.
        return std::isfinite(v) ? std::round(std::clamp(v, -1e9, 1e9) * 64) / 64 : 0.0;
    };
    const double left = held(pointsToPixels(xMin));
    const double x = held(left - margin);
    const double y = held(pointsToPixels(baseline) - baselineBelowTop);
    // The width is measured from the rounded left edge, not from x, and then gets the margin on
    // both sides; the text between the margins is as wide as the word's box.
    const double w = held(held(pointsToPixels(xMax)) - left + 2 * margin);
    // The height reaches at least the baseline plus a margin, even when the box's yMax lies above
    // the baseline.
    const double h = held(std::max(held(pointsToPixels(yMax)) - y + margin, baselineBelowTop + margin));
    return QRectF(x, y, w, h);
}

// Reads as far as the text is well formed and keeps defaults for the rest: "2021-05" gives 1 May
// 2021, 00:00:00. The hour counts only together with its minutes, so "2021-05-03T14" stays at
// midnight.
QString xmpDateText(const QString &text)
{
    int pos = 0;
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, pos, 4, year))
        return QString();
    // Left unset on purpose of the flow below: each is read only after its readDigits has
    // succeeded.
    int m, d, h, mi, s;
    if (readChar(text, pos, '-') && readDigits(text, pos, 2, m)) {
        month = m;
        if (readChar(text, pos, '-') && readDigits(text, pos, 2, d)) {
            day = d;
            if (readChar(text, pos, 'T') && readDigits(text, pos, 2, h) && readChar(text, pos, ':')
                && readDigits(text, pos, 2, mi)) {
                hour = h;
                minute = mi;
                if (readChar(text, pos, ':') && readDigits(text, pos, 2, s))
                    second = s;
            }
        }
    }
    // A time-zone suffix is read as local time on purpose: the dialog shows the clock time written.
    return formatLocalTime(year, month, day, hour, minute, second);
}

QString pdfDateText(const QByteArray &text)
{
    QByteArray t = text;
    if (t.startsWith("D:"))
        t = t.mid(2);
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // The widths cut the unbroken digits into fields. "20210503" converts three of them, and the
    // time keeps its zeros; a year alone is enough.
    const int n = std::sscanf(t.constData(), "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour,
                              &minute, &second);
    if (n < 1)
        return QString();
    return formatLocalTime(year, month, day, hour, minute, second);
}
