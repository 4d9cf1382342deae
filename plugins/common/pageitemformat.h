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
// A page and an own-format file.
inline constexpr QLatin1String Scene("scene");
inline constexpr QLatin1String SceneRectW("scenerectW");
inline constexpr QLatin1String SceneRectH("scenerectH");
inline constexpr QLatin1String SceneRotate("sceneRotate");
inline constexpr QLatin1String Doc("doc");

// Every item.
inline constexpr QLatin1String Type("type");
inline constexpr QLatin1String Id("id");
inline constexpr QLatin1String Z("z");
inline constexpr QLatin1String PosX("pos.x");
inline constexpr QLatin1String PosY("pos.y");
inline constexpr QLatin1String BoundingW("bounding.w");
inline constexpr QLatin1String BoundingH("bounding.h");

// Pictures and the background.
inline constexpr QLatin1String Pixmap("pixmap");
inline constexpr QLatin1String Background("background"); // a picture's flag, a fill colour elsewhere
inline constexpr QLatin1String Rotation("rotation");
inline constexpr QLatin1String SizeW("size.w");
inline constexpr QLatin1String SizeH("size.h");
inline constexpr QLatin1String CleanBackground("cleanBackground");
inline constexpr QLatin1String Left("left");
inline constexpr QLatin1String Bottom("bottom");
inline constexpr QLatin1String Right("right");
inline constexpr QLatin1String Top("top");
inline constexpr QLatin1String Matrix[6] = {QLatin1String("MATRIX.a"), QLatin1String("MATRIX.b"),
                                             QLatin1String("MATRIX.c"), QLatin1String("MATRIX.d"),
                                             QLatin1String("MATRIX.e"), QLatin1String("MATRIX.f")};

// Rectangles.
inline constexpr QLatin1String RectX("rect.x");
inline constexpr QLatin1String RectY("rect.y");
inline constexpr QLatin1String RectW("rect.w");
inline constexpr QLatin1String RectH("rect.h");
inline constexpr QLatin1String Opacity("opacity");
inline constexpr QLatin1String BorderColor("borderColor");
inline constexpr QLatin1String BorderWidth("borderWidth");

// Text.
inline constexpr QLatin1String Text("text");
inline constexpr QLatin1String Font("font");
inline constexpr QLatin1String FontStyleHint("font-styleHint");
inline constexpr QLatin1String FontFamily("font-family");
inline constexpr QLatin1String FontBold("font-bold");
inline constexpr QLatin1String FontItalic("font-italic");
inline constexpr QLatin1String FontUnderline("font-underline");
inline constexpr QLatin1String FontPointSizeF("font-pointSizeF");
inline constexpr QLatin1String Color("color");
inline constexpr QLatin1String Kolontitul("kolontitul");
inline constexpr QLatin1String Extract("extract");
inline constexpr QLatin1String ArrayText("array_text");
inline constexpr QLatin1String ArrayChar("ch");
inline constexpr QLatin1String LengthText("length_text");

// Lines and paths.
inline constexpr QLatin1String LineP1X("line.p1.x");
inline constexpr QLatin1String LineP1Y("line.p1.y");
inline constexpr QLatin1String LineP2X("line.p2.x");
inline constexpr QLatin1String LineP2Y("line.p2.y");
inline constexpr QLatin1String Width("width");
inline constexpr QLatin1String FillMode("fillmode");
inline constexpr QLatin1String StrokeOn("strokeOn");
inline constexpr QLatin1String Stroke("stroke");
inline constexpr QLatin1String Fill("fill");
inline constexpr QLatin1String Coord("coord");
inline constexpr QLatin1String MoveTo("MOVETO");
inline constexpr QLatin1String LineTo("LINETO");
inline constexpr QLatin1String BezierTo("BEZIERTO");

// Rich text.
inline constexpr QLatin1String W("w");
inline constexpr QLatin1String H("h");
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
