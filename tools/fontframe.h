#pragma once
// The font and text-colour chooser of the properties panel and the headers-and-footers dialog:
// family, point size, bold, italic, underline and a colour swatch. Every change is reported by
// a signal; the owner reads the whole font back with currentFont().
#include <QColor>
#include <QFont>
#include <QFrame>

class QTimer;

namespace Ui {
class FontFrame;
}

class FontFrame : public QFrame {
    Q_OBJECT
public:
    explicit FontFrame(QWidget *parent = nullptr);
    ~FontFrame() override;

    QFont currentFont() const;
    // Shows the font without reporting a change.
    void setCurrentFont(const QFont &font);
    void setCurrentFontColor(const QColor &color);
    void setCurrentFontBackgroundColor(const QColor &color);

signals:
    void signalCurrentFontBackgroundColorChanged(QColor color);
    void signalCurrentFontColorChanged(QColor color);
    void signalHandleFontChange();

public slots:
    void fontColor();
    void backgroundColor();
    void slotCurrentFontChanged(QFont font);
    void fontSizeChanged(QString size);
    void connectObject();
    void slotHandleFontChange();

private slots:
    // A typed size is applied once typing pauses or ends, not at every keystroke.
    void sizeEdited();
    void applySize();

private:
    Ui::FontFrame *ui;
    QTimer *m_sizePause;
    // What was last shown or reported: a refreshed font list or a repeated size is no change.
    QString m_family;
    int m_size = 0;
};
