#pragma once
// One user range of the split dialog: a caption, a first and a last page, a close button.
#include <QFrame>

class QLabel;
class QSpinBox;

class RangeFrame : public QFrame {
    Q_OBJECT
public:
    explicit RangeFrame(QWidget *parent = nullptr);

    void setCaption(const QString &number);
    void setMaxPage(int count);
    int getFrom() const;
    int getTo() const;

signals:
    void deleteRequested();

private:
    QLabel *m_caption;
    QSpinBox *m_from;
    QSpinBox *m_to;
    int m_pageCount = 0;
};
