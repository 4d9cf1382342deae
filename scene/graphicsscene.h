#pragma once
// One editable page: its items over the page picture, the editing tool that the mouse uses,
// the page's undo stack, its page JSON, clipboard, styles, stacking and decorations.
// The implementation is split by concern: graphicsscene.cpp (construction and mouse tools),
// graphicsscene_undo.cpp (pushing, undo, redo, text edits), graphicsscene_json.cpp (page JSON
// and background), graphicsscene_clipboard.cpp (clipboard, combine, erase, search),
// graphicsscene_styles.cpp (styles, stacking, resizing), graphicsscene_decorations.cpp
// (guides, page text, headers and footers, background cleaning, page pictures).
#include "scene/pagefields.h"
#include "scene/lineitem.h"
#include "scene/rectitem.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

class BackgroundItem;
class TextItem;
class WidgetItem;
class QUndoCommand;
class QUndoStack;
namespace ownformat {
struct Losses;
}

class GraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    // The editing tool, as the editing tool bar sends it.
    enum Mode { ImageMode = 0, StampMode, RectMode, LineMode, TextMode, RichTextMode, CursorMode };
    Q_ENUM(Mode)

    GraphicsScene(QObject *parent, double width, double height);
    ~GraphicsScene() override;

    using QGraphicsScene::setSceneRect;

    // --- accessors
    double pageScale() const { return kScale; }
    double pageWidth() const { return m_width; }
    double pageHeight() const { return m_height; }
    Mode mode() const { return m_mode; }
    bool getEditMode() const { return m_editMode; }
    // The program's viewer mode, for every page: items made afterwards are shown only (no
    // selection, moving, handles or menus). Handed down by the program, never read from settings here.
    static void setViewerMode(bool viewer);
    static bool viewerMode();
    QString namePath() const { return m_namePath; }
    void setNamePath(const QString &path) { m_namePath = path; }
    QUndoStack *undoStack() const { return m_undoStack; }
    BackgroundItem *backgroundItem() const { return m_background; }

    // Defaults for new items (also what the properties panel shows).
    QFont textFont() const { return m_font; }
    QColor textColor() const { return m_textColor; }
    QColor textBackgroundColor() const { return m_textBackgroundColor; }
    QColor lineColor() const { return m_lineColor; }
    int lineWidth() const { return m_lineWidth; }
    QColor rectBorderColor() const { return m_rectBorderColor; }
    QColor rectBackgroundColor() const { return m_rectBackgroundColor; }
    double rectOpacity() const { return m_rectOpacity; }
    double rectBorderWidth() const { return m_rectBorderWidth; }
    int textAlignment() const { return m_alignment; }

    // Pushes a command on the page's stack (committing an open text edit first) and reports
    // the stack's index.
    void pushCommand(QUndoCommand *command);

    // --- page JSON and background
    QByteArray toJson(int rotate);
    int fromJson(const QByteArray &json);
    // The same for the "scene" array of a page JSON already read. With `losses`, a page read
    // from a file: what cannot be read as written is counted there, and entries that give no
    // item as written (a kind this version does not know, a text without its text) stay out.
    int fromItems(const QJsonArray &items, ownformat::Losses *losses = nullptr);
    void setBackgroundItem(QPixmap *pixmap, const QByteArray &json);
    QByteArray takeBackgroundJson();
    QByteArray backgroundJson(const QPixmap &pixmap);
    // The same for a picture already PNG-encoded, as base64.
    QByteArray backgroundJson(const QString &pngBase64);
    void clearItems(bool undoable);
    void resetScene();
    // An empty background that counts as cleaned: what a cleared page shows.
    void setEmptyBackground();

    // --- clipboard, combine, erase
    void copy();
    void cut();
    void paste();
    void deleteSelectedItems();
    QString copyText();
    void combineText();
    void eraseText();

    // --- stacking and selection helpers
    bool hasSelectedType(int type) const;
    void bringToFront();
    void sendToBack();
    void fitToPageWidth();

    // --- decorations (outside the undo stack)
    void setFields(const PageFields &fields, bool show);
    void addFieldLine(const QLineF &line);
    WidgetItem *addPageText(const QString &html);
    TextItem *addKolontitul(const QString &text, const QFont &font, const QColor &color,
                            const QPointF &offsets, int position);
    // The item addKolontitul adds to a page of that size, as item JSON (with an id of its own),
    // for a page whose items are not built.
    static QJsonObject kolontitulJson(const QString &text, const QFont &font, const QColor &color,
                                      const QPointF &offsets, int position, const QSizeF &pageSize);
    int removeKolontituly();
    int removeExtractText();

signals:
    void itemSelected(QGraphicsItem *item);
    void itemCenter(QGraphicsItem *item);
    void indexUndoStack(int index);
    void signalNamePathChange(QString path);

public slots:
    void setMode(GraphicsScene::Mode mode);
    void setEditMode(bool edit) { m_editMode = edit; }
    void setSceneRect();

    void editorInFocus(TextItem *item);
    void editorLostFocus(TextItem *item);
    void inFocus(WidgetItem *item);
    void lostFocus(WidgetItem *item);

    // Style setters: apply false only stores the default for new items.
    void setLineColor(const QColor &color, bool apply);
    void setTextColor(const QColor &color, bool apply);
    void setTextBackgroundColor(const QColor &color, bool apply);
    void setRectBorderColor(const QColor &color, bool apply);
    void setRectBackgroundColor(const QColor &color, bool apply);
    void setTextFont(const QFont &font, bool apply);
    void setLineWidth(int width, bool apply);
    void setRectOpacity(double opacity, bool apply);
    void setRectBorderWidth(double width, bool apply);
    void setItemRotation(double angle, bool apply);
    void setTextAlignment(int alignment, bool apply);

    void moveObject(int dx, int dy);
    void resizeItem(QRectF oldRect, QRectF newRect, bool apply);
    void setTransform(QTransform transform, bool apply);
    void undo();
    void redo();

    QVector<QPair<qint64, QString>> search(const QString &text, bool caseSensitive, bool wholeText);
    // Whether the text of an item is a hit of the search, by the rule search() applies; the
    // zero-width spaces of text items are not part of what they show.
    static bool searchMatches(QString itemText, const QString &text, bool caseSensitive, bool wholeText);
    void selectItem(qulonglong id);

    // True when some of the page picture's pixels went to pictures (and are white there now).
    bool cleanBackground();
    bool getPathImageScene(const QString &filePath);
    bool recognizePixmap(QPixmap pixmap);
    bool extractTextPixmap(QPixmap pixmap, int engineMode, QString dictionary, QString fontName);
    bool extractTextPixmap(QPixmap pixmap, int engineMode, QString dictionary);
    bool extractTextPixmap(QPixmap pixmap, int engineMode);
    bool extractTextPixmap(QPixmap pixmap);
    int recognizeAllPixmap(int engineMode, QString dictionary, QString fontName);
    int recognizeAllPixmap(int engineMode, QString dictionary);
    int recognizeAllPixmap(int engineMode);
    int recognizeAllPixmap();
    void addImages(QList<QImage *> images);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The position a move records: a rectangle's centre in the scene, any other item's pos().
    static QPointF movePosition(QGraphicsItem *item);
    void addWithCommand(QGraphicsItem *item, const QString &name, const QPointF &pos);
    void addPicture(const QPixmap &pixmap, const QPointF &pos);
    void discardDrawing();
    void commitOpenEdit();
    void recordMove();

    double m_width;
    double m_height;
    static constexpr double kScale = 1.0; // the page's scale factor: pages are never scaled here
    Mode m_mode = CursorMode;
    int m_alignment = 0;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_textBackgroundColor = Qt::yellow;
    QColor m_rectBorderColor = Qt::black;
    QColor m_rectBackgroundColor = Qt::white;
    double m_rectOpacity = 1.0;
    double m_rectBorderWidth = 1.0;
    int m_lineWidth = 7;
    QColor m_lineColor = Qt::black;
    // Guarded: a command on the selection may take the drawn item away before the release.
    QPointer<RectItem> m_drawnRect;
    QPointer<LineItem> m_drawnLine;
    QPointF m_drawStart;
    BackgroundItem *m_background = nullptr;
    QUndoStack *m_undoStack = nullptr;
    QGraphicsItem *m_pressedItem = nullptr;
    QPointF m_pressPosition;
    QHash<qulonglong, QPointF> m_pressPositions;
    QString m_textAtFocus;
    QPointer<QObject> m_focusItem; // the text or rich-text item being edited
    QString m_namePath;
    QString m_searchText;
    bool m_searchCase = false;
    bool m_editMode = false;
    bool m_committing = false;
};
