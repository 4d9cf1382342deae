#pragma once
// The page JSON format: item type numbers, the keys of a page and of its items, and the small
// helpers that read them. The page scene, the PDF reader and the loader plug-ins all write and
// read pages through these names, so a key is spelled in this file only.
//
//   page          "scene" (the item objects, bottom first), "scenerectW", "scenerectH",
//                 "sceneRotate"; an own-format file is {"doc": [page JSON text, ...]}
//   common keys   "type", "id", "z", "pos.x", "pos.y", "bounding.w", "bounding.h"
//   picture       "pixmap" (Base64 PNG), "background", "rotation", "size.w", "size.h";
//                 a picture object of the PDF plug-in carries "MATRIX.a".."MATRIX.f", "left",
//                 "bottom", "right", "top" and positions in PDF points instead
//   rectangle     "rect.x", "rect.y", "rect.w", "rect.h", "opacity", "background",
//                 "borderColor", "borderWidth", "rotation"
//   text          "text", "font" and "font-styleHint", "font-family", "font-bold",
//                 "font-italic", "font-underline", "font-pointSizeF", "background", "color",
//                 "kolontitul", "extract"; the PDF plug-in adds "array_text", "length_text"
//   line          "line.p1.x", "line.p1.y", "line.p2.x", "line.p2.y", "width", "color"; a path
//                 object of the PDF plug-in has this type with "fillmode", "strokeOn", "stroke",
//                 "fill" and "coord" (a list of "MOVETO", "LINETO", "BEZIERTO" entries)
//   background    "pixmap", "cleanBackground"
//   rich text     "text" (HTML), "w", "h"
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QSizeF>
#include <QVariant>

#include "picturelimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

enum ItemType {
    PixmapItemType = 65537,
    RectItemType = 65538,
    TextItemType = 65539,
    LineItemType = 65540,
    BackgroundItemType = 65541,
    WidgetItemType = 65542
};

namespace pagekey {
// Sized by the compiler: QLatin1String's own constructor counts with strlen at run time.
template <int N>
constexpr QLatin1String key(const char (&text)[N])
{
    return QLatin1String(text, N - 1);
}

// A page and an own-format file.
inline constexpr QLatin1String Scene = key("scene");
inline constexpr QLatin1String SceneRectW = key("scenerectW");
inline constexpr QLatin1String SceneRectH = key("scenerectH");
inline constexpr QLatin1String SceneRotate = key("sceneRotate");
inline constexpr QLatin1String Doc = key("doc");

// Every item.
inline constexpr QLatin1String Type = key("type");
inline constexpr QLatin1String Id = key("id");
inline constexpr QLatin1String Z = key("z");
inline constexpr QLatin1String PosX = key("pos.x");
inline constexpr QLatin1String PosY = key("pos.y");
inline constexpr QLatin1String BoundingW = key("bounding.w");
inline constexpr QLatin1String BoundingH = key("bounding.h");

// Pictures and the background.
inline constexpr QLatin1String Pixmap = key("pixmap");
inline constexpr QLatin1String Background = key("background"); // a picture's flag, a fill colour elsewhere
inline constexpr QLatin1String Rotation = key("rotation");
inline constexpr QLatin1String SizeW = key("size.w");
inline constexpr QLatin1String SizeH = key("size.h");
inline constexpr QLatin1String CleanBackground = key("cleanBackground");
inline constexpr QLatin1String Left = key("left");
inline constexpr QLatin1String Bottom = key("bottom");
inline constexpr QLatin1String Right = key("right");
inline constexpr QLatin1String Top = key("top");
inline constexpr QLatin1String Matrix[6] = {key("MATRIX.a"), key("MATRIX.b"),
                                             key("MATRIX.c"), key("MATRIX.d"),
                                             key("MATRIX.e"), key("MATRIX.f")};

// Rectangles.
inline constexpr QLatin1String RectX = key("rect.x");
inline constexpr QLatin1String RectY = key("rect.y");
inline constexpr QLatin1String RectW = key("rect.w");
inline constexpr QLatin1String RectH = key("rect.h");
inline constexpr QLatin1String Opacity = key("opacity");
inline constexpr QLatin1String BorderColor = key("borderColor");
inline constexpr QLatin1String BorderWidth = key("borderWidth");

// Text.
inline constexpr QLatin1String Text = key("text");
inline constexpr QLatin1String Font = key("font");
inline constexpr QLatin1String FontStyleHint = key("font-styleHint");
inline constexpr QLatin1String FontFamily = key("font-family");
inline constexpr QLatin1String FontBold = key("font-bold");
inline constexpr QLatin1String FontItalic = key("font-italic");
inline constexpr QLatin1String FontUnderline = key("font-underline");
inline constexpr QLatin1String FontPointSizeF = key("font-pointSizeF");
inline constexpr QLatin1String Color = key("color");
inline constexpr QLatin1String Kolontitul = key("kolontitul");
inline constexpr QLatin1String Extract = key("extract");
inline constexpr QLatin1String ArrayText = key("array_text");
inline constexpr QLatin1String ArrayChar = key("ch");
inline constexpr QLatin1String LengthText = key("length_text");

// Lines and paths.
inline constexpr QLatin1String LineP1X = key("line.p1.x");
inline constexpr QLatin1String LineP1Y = key("line.p1.y");
inline constexpr QLatin1String LineP2X = key("line.p2.x");
inline constexpr QLatin1String LineP2Y = key("line.p2.y");
inline constexpr QLatin1String Width = key("width");
inline constexpr QLatin1String FillMode = key("fillmode");
inline constexpr QLatin1String StrokeOn = key("strokeOn");
inline constexpr QLatin1String Stroke = key("stroke");
inline constexpr QLatin1String Fill = key("fill");
inline constexpr QLatin1String Coord = key("coord");
inline constexpr QLatin1String MoveTo = key("MOVETO");
inline constexpr QLatin1String LineTo = key("LINETO");
inline constexpr QLatin1String BezierTo = key("BEZIERTO");

// Rich text.
inline constexpr QLatin1String W = key("w");
inline constexpr QLatin1String H = key("h");
} // namespace pagekey

namespace pagejson {

// A key counts as given when it is there and not null.
inline bool present(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// No number of a page is this large (pixels, points, degrees, stacking values: a page is at
// most 32768 pixels a side). Files are untrusted, so larger ones are brought to it: sums and
// scalings of what is read then stay far inside the integers that layout, painting and
// geometry convert them to (Qt keeps text metrics in 1/64 pixel).
constexpr double kMaxNumber = 1e6;

// A double converted to the integer type T, truncated toward zero and clamped to [low, high];
// NaN gives fallback. Converting a double beyond the type's range is undefined behaviour, so a
// number from a file reaches an integer only through here.
template <typename T>
inline T toIntegral(double v, T fallback, T low = std::numeric_limits<T>::lowest(),
                    T high = std::numeric_limits<T>::max())
{
    if (std::isnan(v))
        return fallback;
    if (v <= double(low))
        return low;
    if (v >= double(high))
        return high;
    return T(v);
}

// A number read from a file made safe to compute with: beyond kMaxNumber either way it is
// clamped, and one that is not finite (text can spell "nan" and "inf") gives absent.
inline double bounded(double v, double absent = 0)
{
    return std::isfinite(v) ? std::clamp(v, -kMaxNumber, kMaxNumber) : absent;
}

// The key's number (a number or numeric text), bounded; absent when the key is not given.
inline double number(const QJsonObject &o, QLatin1String key, double absent = 0)
{
    return present(o, key) ? bounded(o.value(key).toVariant().toDouble(), absent) : absent;
}

// The key's number truncated to an integer within [low, high].
inline int integer(const QJsonObject &o, QLatin1String key, int absent, int low = std::numeric_limits<int>::lowest(),
                   int high = std::numeric_limits<int>::max())
{
    return present(o, key) ? toIntegral<int>(number(o, key, absent), absent, low, high) : absent;
}

// The key's whole value as T (type numbers and ids): integers exactly, other numbers rounded
// and clamped to T's range, numeric text as its integer; absent when not given.
template <typename T>
inline T wholeNumber(const QJsonObject &o, QLatin1String key, T absent = 0)
{
    if (!present(o, key))
        return absent;
    const QVariant v = o.value(key).toVariant();
    if (v.userType() == QMetaType::Double)
        return toIntegral<T>(std::round(v.toDouble()), absent);
    return std::numeric_limits<T>::is_signed ? T(v.toLongLong()) : T(v.toULongLong());
}

// The item's type number, 0 when it has none.
inline qint64 itemType(const QJsonObject &o)
{
    return wholeNumber<qint64>(o, pagekey::Type);
}

// The page size stored as "scenerectW", "scenerectH", or an empty size when it is missing, not
// positive or beyond the picture limits (a page cleared of its background has no picture to
// tell its size).
inline QSizeF storedSceneSize(const QJsonObject &page)
{
    const double w = number(page, pagekey::SceneRectW, 0);
    const double h = number(page, pagekey::SceneRectH, 0);
    if (!(w >= 1 && h >= 1) || !picturelimits::sizeAllowed(QSize(int(std::ceil(w)), int(std::ceil(h)))))
        return QSizeF();
    return QSizeF(w, h);
}

} // namespace pagejson
