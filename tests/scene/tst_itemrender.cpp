// One item of each kind, built from JSON, painted to a PNG: each colour shows where its JSON put it.
#include "scenetestutil.h"

#include "scene/graphicsscene.h"
#include "scene/itemjson.h"

#include <QJsonArray>
#include <QPainter>
#include <QtTest>

using scenetest::object;
using scenetest::pngBase64;

// Six items made from JSON are added to one 300 by 300 scene, the scene is painted into an image,
// and the image goes through a PNG file before its pixels are checked. The checks work because
// each item paints a colour of its own on the grey background, so one pixel tells which item
// covers it.
class TestItemRender : public QObject {
    Q_OBJECT
private slots:
    void eachItemAtItsPlace();
};

// QRect counts right() and bottom() as inside, so the loops use <=. QRect(29, 229, 180, 30) scans
// x 29 to 208 and y 229 to 258.
static bool anyPixel(const QImage &image, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

void TestItemRender::eachItemAtItsPlace()
{
    GraphicsScene scene(nullptr, 300, 300);
    QList<QJsonObject> objects;
    QJsonObject background = object(R"({"type":65541,"z":0.5,"pos.x":0,"pos.y":0})");
    background.insert("pixmap", pngBase64(300, 300, QColor("#dddddd")));
    objects << background;
    // A 40 by 40 picture in a 60 by 60 item at 20,20 covers 30 to 70 both ways, so 50,50 is red
    // and 25,25 falls in the margin.
    QJsonObject picture = object(R"({"type":65537,"pos.x":20,"pos.y":20,"size.w":60,"size.h":60})");
    picture.insert("pixmap", pngBase64(40, 40, Qt::red));
    objects << picture;
    objects << object(R"({"type":65538,"pos.x":150,"pos.y":20,"rect.x":0,"rect.y":0,"rect.w":60,"rect.h":40,
                          "background":"#00ff00","borderWidth":0})");
    objects << object(R"({"type":65539,"pos.x":20,"pos.y":150,"text":"Hello","background":"#0000ff"})");
    objects << object(R"({"type":65540,"pos.x":150,"pos.y":150,"line.p1.x":0,"line.p1.y":0,
                          "line.p2.x":100,"line.p2.y":0,"width":6,"color":"#ff00ff"})");
    objects << object(R"({"type":65542,"pos.x":20,"pos.y":220,"w":200,"h":50,
        "text":"<p><span style=\"background-color:#ffff00;\">XXXXXXXX</span></p>"})");
    for (const QJsonObject &o : objects) {
        QGraphicsItem *item = itemFromJson(o);
        // A failed QVERIFY returns from the test, so a null item never reaches addItem.
        QVERIFY(item);
        scene.addItem(item);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.png"));
    {
        QImage canvas(300, 300, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        scene.render(&painter, QRectF(0, 0, 300, 300), QRectF(0, 0, 300, 300));
        painter.end();
        QVERIFY(canvas.save(file, "PNG"));
    }
    const QImage page(file);
    QCOMPARE(page.size(), QSize(300, 300));
    QCOMPARE(page.pixelColor(5, 5), QColor("#dddddd"));            // background
    QCOMPARE(page.pixelColor(50, 50), QColor(Qt::red));             // picture inside its margin
    QCOMPARE(page.pixelColor(25, 25), QColor("#dddddd"));           // the margin shows what is under
    QCOMPARE(page.pixelColor(180, 40), QColor(Qt::green));          // rectangle
    // The rectangle spans x 150 to 210, so 211 is just past its right edge.
    QCOMPARE(page.pixelColor(211, 40), QColor("#dddddd"));          // no border around it
    QCOMPARE(page.pixelColor(22, 152), QColor(Qt::blue));           // text background
    QCOMPARE(page.pixelColor(200, 150), QColor(Qt::magenta));       // line
    // Where the glyph cells fall depends on the font, so an area is searched instead of one pixel.
    QVERIFY(anyPixel(page, QRect(29, 229, 180, 30), QColor(Qt::yellow))); // rich text
    QVERIFY(!anyPixel(page, QRect(0, 0, 300, 215), QColor(Qt::yellow)));
}

QTEST_MAIN(TestItemRender)
#include "tst_itemrender.moc"
