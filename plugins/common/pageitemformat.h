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
#include <QVariant>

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

// The key's number (a number or numeric text), or absent when the key is not given.
inline double number(const QJsonObject &o, QLatin1String key, double absent = 0)
{
    return present(o, key) ? o.value(key).toVariant().toDouble() : absent;
}

// The item's type number, 0 when it has none.
inline qint64 itemType(const QJsonObject &o)
{
    return present(o, pagekey::Type) ? o.value(pagekey::Type).toVariant().toLongLong() : 0;
}

} // namespace pagejson
