/*
 * Builds a row with two linked page spin boxes and reports their values. A change of the first
 * page moves the lower limit of the last one, and setMaxPage() sets the upper limit of both. Until
 * that call, Qt's default maximum of 99 applies.
 */
#include "operations/rangeframe.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

RangeFrame::RangeFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("RangeFrame"));
    auto *layout = new QHBoxLayout(this);
    m_caption = new QLabel(tr("Range %0").arg(QString()), this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_from = new QSpinBox(this);
    m_from->setObjectName(QStringLiteral("fromSpinBox"));
    m_from->setMinimum(1);
    m_to = new QSpinBox(this);
    m_to->setObjectName(QStringLiteral("toSpinBox"));
    m_to->setMinimum(1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeTB"));
    close->setText(tr("Close"));
    close->setIcon(QIcon(QStringLiteral(":/images/images/Close Window_100px.png")));
    layout->addWidget(m_caption);
    layout->addWidget(new QLabel(tr("From"), this));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(tr("to"), this));
    layout->addWidget(m_to);
    layout->addWidget(close);

    // The last page never lies before the first: raising the first raises the last with it.
    connect(m_from, QOverload<int>::of(&QSpinBox::valueChanged), m_to, &QSpinBox::setMinimum);
    // The frame only asks to be deleted; removing it is up to the receiver of the signal.
    connect(close, &QToolButton::clicked, this, &RangeFrame::deleteRequested);
}

void RangeFrame::setCaption(const QString &number) { m_caption->setText(tr("Range %0").arg(number)); }

// Resets the last page to count, but keeps the first page if it still fits. With a first page of
// 12 and a count of 10, the first is cut to 10, and its signal makes 10 the minimum of the last.
void RangeFrame::setMaxPage(int count)
{
    m_pageCount = count;
    m_from->setMaximum(count);
    m_to->setMaximum(count);
    m_to->setValue(count);
}

int RangeFrame::getFrom() const { return m_from->value(); }
int RangeFrame::getTo() const { return m_to->value(); }
