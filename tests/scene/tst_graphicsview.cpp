// The page view: zoom steps and bounds, rotation, Ctrl+wheel, locked pages, and a page edited
// and shown through the view.
#include "scenetestutil.h"

#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemjson.h"
#include "scene/textitem.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

using scenetest::addFromJson;

// Drives a GraphicsView through its own calls and through events sent to its viewport, then reads
// back the scale, transform, signals or rendered pixels. setScale() takes a percentage while
// getScale() returns a ratio, hence the factor of 100 in many checks. The tests that need a page
// declare the scene before the view, so the view is destroyed first.
class TestGraphicsView : public QObject {
    Q_OBJECT
private slots:
    void zoomSteps();
    void zoomBounds();
    void rotation();
    void ctrlWheelZooms();
    void lockedPageIgnoresClicks();
    void editedPageRendered();
};

// Fills in just the vertical angle. 120 is one notch of a common mouse wheel, and the sign gives
// the direction.
static QWheelEvent wheelEvent(int delta, Qt::KeyboardModifiers modifiers)
{
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                       Qt::NoScrollPhase, false);
}

void TestGraphicsView::zoomSteps()
{
    GraphicsView view;
    QCOMPARE(view.getScale(), 1.0);
    // A step multiplies the scale by 1.1, so steps compound: 100, 110, 121, 133.1. Zooming out
    // divides by the same factor, which takes 100 to about 90.9.
    for (double expected : {110.0, 121.0, 133.1}) {
        view.zoomIn();
        QVERIFY(qAbs(view.getScale() * 100 - expected) < 0.01);
    }
    view.zoomBase();
    QVERIFY(qAbs(view.getScale() - 1) < 1e-9);
    view.zoomOut();
    QVERIFY(qAbs(view.getScale() * 100 - 100 / 1.1) < 0.01);
}

// A step that would leave the range is dropped whole, not cut to the bound: 1500 * 1.1 = 1650 is
// too high and 27 / 1.1 = 24.5 too low, so both scales stay. 1450 * 1.1 = 1595 still fits.
void TestGraphicsView::zoomBounds()
{
    GraphicsView view;
    view.setScale(1500);
    view.zoomIn();
    QVERIFY(qAbs(view.getScale() * 100 - 1500) < 0.01);
    view.setScale(27);
    view.zoomOut();
    QVERIFY(qAbs(view.getScale() * 100 - 27) < 0.01);
    view.setScale(1450);
    view.zoomIn();
    QVERIFY(view.getScale() * 100 > 1590 && view.getScale() * 100 <= 1600);
}

void TestGraphicsView::rotation()
{
    GraphicsView view;
    view.setRotate(90);
    QCOMPARE(view.setScale(150), 1.5);
    // At 90 degrees m11 is a cosine of 0, so the scale cannot be read from m11 alone, yet
    // getScale() must still answer 1.5.
    QVERIFY(qAbs(view.transform().m11()) < 1e-9);
    QCOMPARE(view.getScale(), 1.5);
    view.setScale(100);
    view.setRotate(90); // turned twice, the angle kept is the one given
    QCOMPARE(view.rotation(), 90);
    // Two quarter turns add up to 180 degrees in the transform, so m11 is -1 although rotation()
    // says 90.
    QVERIFY(qAbs(view.transform().m11() + 1) < 1e-9);
    view.setScale(100);
    // setScale() builds the transform anew from the kept angle, which drops the doubled turn: m12,
    // the sine of 90 degrees, is 1.
    QVERIFY(qAbs(view.transform().m12() - 1) < 1e-9);
}

void TestGraphicsView::ctrlWheelZooms()
{
    GraphicsView view;
    QSignalSpy zoom(&view, &GraphicsView::signalZoomChange);
    QWheelEvent in = wheelEvent(120, Qt::ControlModifier);
    QApplication::sendEvent(view.viewport(), &in);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.first().first().toInt(), 110);
    QWheelEvent out = wheelEvent(-120, Qt::ControlModifier);
    QApplication::sendEvent(view.viewport(), &out);
    QCOMPARE(zoom.last().first().toInt(), 100);
    QWheelEvent plain = wheelEvent(-120, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &plain);
    // Without Ctrl the wheel leaves the zoom alone, so the count stays at the two earlier signals.
    QCOMPARE(zoom.count(), 2);
}

void TestGraphicsView::lockedPageIgnoresClicks()
{
    GraphicsScene scene(nullptr, 300, 300);
    GraphicsView view;
    view.setScene(&scene);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QGraphicsItem *text = addFromJson(&scene, R"({"type":65539,"pos.x":50,"pos.y":50,"text":"word"})");
    // Mapped once the window is up, because its size decides where the scene lies in the viewport.
    // The point is 10 inside the item's corner.
    const QPoint at = view.mapFromScene(QPointF(60, 60));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!text->isSelected());
    scene.setEditMode(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QVERIFY(text->isSelected());
}

// A page edited through its operations and shown through the view, probed in a PNG.
void TestGraphicsView::editedPageRendered()
{
    GraphicsScene scene(nullptr, 300, 300);
    scene.setEditMode(true);
    QPixmap background(300, 300);
    background.fill(Qt::white);
    scene.setBackgroundItem(&background, QByteArray());
    QJsonObject picture = scenetest::object(R"({"type":65537,"pos.x":150,"pos.y":150,"size.w":80,"size.h":80})");
    picture.insert("pixmap", scenetest::pngBase64(20, 20, Qt::red));
    addFromJson(&scene, picture);
    QGraphicsItem *rect = addFromJson(&scene, R"({"type":65538,"pos.x":20,"pos.y":150,"rect.w":60,"rect.h":40,"background":"#ffffff","borderWidth":0})");
    // The colour change works on the selected items, so the rectangle is selected just for that
    // call and nothing is selected when the view is grabbed.
    rect->setSelected(true);
    scene.setRectBackgroundColor(QColor("#00ff00"), true);
    rect->setSelected(false);
    PageFields fields;
    fields.left = 100;
    scene.setFields(fields, true);
    TextItem *header = scene.addKolontitul("HEADER", QFont("DejaVu Sans", 14, QFont::Bold), Qt::black,
                                           QPointF(20, 60), 1);

    GraphicsView view;
    view.setScene(&scene);
    // Without frame and scroll bars, at scale 100, the 300 by 300 view shows the whole page with
    // one scene unit to a pixel, so the probes below hit the points they name.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(300, 300);
    view.setScale(100);
    view.centerOn(150, 150);
    QTemporaryDir dir;
    const QString file = dir.filePath("page.png");
    QVERIFY(view.grab().save(file, "PNG"));
    const QImage page(file);
    auto at = [&](double x, double y) { return page.pixelColor(view.mapFromScene(QPointF(x, y))); };
    QCOMPARE(at(50, 170), QColor("#00ff00"));           // the rectangle's new fill
    int guide = 0; // the dashed, antialiased left guide
    // A thin line centred on x = 100 spreads over columns 99 and 100 and mixes with the white page
    // to about (127, 127, 255), hence the limits on blue and red. The dashes leave gaps, so 6 of
    // the 20 rows are enough.
    for (int y = 90; y < 110; ++y) {
        const QColor c = at(100, y), left = at(99, y);
        guide += (c.blue() > 200 && c.red() < 180) || (left.blue() > 200 && left.red() < 180);
    }
    QVERIFY(guide > 5);
    QCOMPARE(at(110, 100), QColor(Qt::white));
    QCOMPARE(at(190, 190), QColor(Qt::red));            // the picture
    // Where the strokes of the letters fall depends on the font's rendering, so dark pixels are
    // counted over the header's box instead of probing one point.
    const QRectF box = header->sceneBoundingRect();
    int dark = 0;
    for (int y = int(box.top()) + 1; y < int(box.bottom()); ++y)
        for (int x = int(box.left()) + 1; x < int(box.right()); ++x)
            dark += qGray(at(x, y).rgb()) < 80;
    QVERIFY(dark > 20);                                 // the header's letters
}

QTEST_MAIN(TestGraphicsView)
#include "tst_graphicsview.moc"
