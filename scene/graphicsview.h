#pragma once
// The widget that shows the page on screen: zoom steps within limits, a page rotation that
// survives zoom changes, Ctrl+wheel zoom, and no mouse for a page that is not editable.
#include <QGraphicsView>

class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget *parent = nullptr);
    GraphicsView(QGraphicsScene *scene, QWidget *parent = nullptr);

    int rotation() const { return m_rotation; }

signals:
    void signalZoomChange(int percent);

public slots:
    double getScale() const;
    double setScale(double percent);
    void zoomIn();
    void zoomOut();
    void zoomBase();
    void setRotate(int degrees);
    void showTop();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUp();
    bool pageLocked() const;

    int m_rotation = 0;
    bool m_topOnShow = false;
};
