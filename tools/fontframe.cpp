/*
 * Combines the font widgets into one QFont and signals when the user changes it. Style buttons
 * report at once, a family change goes through slotCurrentFontChanged, and a size goes through
 * applySize, whether picked from the list, finished with Enter or left to the m_sizePause timer.
 * m_family and m_size filter out changes that are none. setCurrentFont fills the widgets with
 * their signals blocked and updates both fields, so showing a font is not taken for an edit.
 */
#include "tools/fontframe.h"
#include "ui_fontframe.h"

#include "scene/fontweight.h"
#include "tools/colorlabel.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

FontFrame::FontFrame(QWidget *parent) : QFrame(parent), ui(new Ui::FontFrame), m_sizePause(new QTimer(this))
{
    ui->setupUi(this);
    m_sizePause->setSingleShot(true);
    m_sizePause->setInterval(700);
    ui->fontSizeCombo->setEditable(true);
    // Offers 8, 10, 12 and so on up to 72; the validator below also lets sizes from 2 to 84 be
    // typed, odd ones included.
    for (int size = 8; size <= 72; size += 2)
        ui->fontSizeCombo->addItem(QString::number(size));
    ui->fontSizeCombo->setCurrentIndex(0);
    ui->fontSizeCombo->setValidator(new QIntValidator(2, 84, this));
    // Both fields are read before connectObject, so filling the widgets reports nothing and the
    // first edit is compared with what is shown, starting at size 8.
    m_family = ui->fontComboBox->currentFont().family();
    m_size = ui->fontSizeCombo->currentText().toInt();
    showSwatchColor(ui->colorLabelText, Qt::black);
    showSwatchColor(ui->colorBackgroundLabelText, Qt::yellow);
    connectObject();
    ui->label_8->setText(tr("Цвет"));
    // Only the text colour is offered to the user.
    ui->label_9->hide();
    ui->colorBackgroundLabelText->hide();
}

FontFrame::~FontFrame()
{
    delete ui;
}

// UniqueConnection keeps a repeated call of this public slot from doubling the signals. It works
// for member functions but not for lambdas.
void FontFrame::connectObject()
{
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &FontFrame::slotCurrentFontChanged,
            Qt::UniqueConnection);
    connect(ui->fontSizeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &FontFrame::applySize,
            Qt::UniqueConnection);
    // textEdited comes from typing alone, so setEditText in setCurrentFont does not start the
    // pause.
    connect(ui->fontSizeCombo->lineEdit(), &QLineEdit::textEdited, this, &FontFrame::sizeEdited, Qt::UniqueConnection);
    connect(ui->fontSizeCombo->lineEdit(), &QLineEdit::editingFinished, this, &FontFrame::applySize,
            Qt::UniqueConnection);
    connect(m_sizePause, &QTimer::timeout, this, &FontFrame::applySize, Qt::UniqueConnection);
    connect(ui->boldTB, &QToolButton::clicked, this, &FontFrame::slotHandleFontChange, Qt::UniqueConnection);
    connect(ui->italicTB, &QToolButton::clicked, this, &FontFrame::slotHandleFontChange, Qt::UniqueConnection);
    connect(ui->underlineTB, &QToolButton::clicked, this, &FontFrame::slotHandleFontChange, Qt::UniqueConnection);
    connect(ui->colorLabelText, &ColorLabel::clicked, this, &FontFrame::fontColor, Qt::UniqueConnection);
    connect(ui->colorBackgroundLabelText, &ColorLabel::clicked, this, &FontFrame::backgroundColor,
            Qt::UniqueConnection);
}

QFont FontFrame::currentFont() const
{
    QFont font = ui->fontComboBox->currentFont();
    bool ok = false;
    const int size = ui->fontSizeCombo->currentText().toInt(&ok, 10);
    // Empty or non-numeric text leaves the point size that the family box's font carries.
    if (ok && size > 0)
        font.setPointSize(size);
    font.setWeight(weightForBold(ui->boldTB->isChecked()));
    font.setStyle(ui->italicTB->isChecked() ? QFont::StyleItalic : QFont::StyleNormal);
    font.setUnderline(ui->underlineTB->isChecked());
    return font;
}

void FontFrame::setCurrentFont(const QFont &font)
{
    const QSignalBlocker bold(ui->boldTB);
    const QSignalBlocker italic(ui->italicTB);
    const QSignalBlocker underline(ui->underlineTB);
    const QSignalBlocker family(ui->fontComboBox);
    const QSignalBlocker size(ui->fontSizeCombo);
    ui->fontComboBox->setCurrentFont(font);
    // Sets free text instead of choosing a list entry, so a size such as 13 can be shown although
    // the list lacks it.
    ui->fontSizeCombo->setEditText(QString::number(font.pointSize()));
    ui->boldTB->setChecked(isBoldWeight(font.weight()));
    ui->italicTB->setChecked(font.style() != QFont::StyleNormal);
    ui->underlineTB->setChecked(font.underline());
    // A pause still running belonged to the text just replaced.
    m_sizePause->stop();
    // Taken from the box, not from the argument, because slotCurrentFontChanged compares with the
    // family the box reports.
    m_family = ui->fontComboBox->currentFont().family();
    m_size = font.pointSize();
}

void FontFrame::setCurrentFontColor(const QColor &color)
{
    showSwatchColor(ui->colorLabelText, color);
}

void FontFrame::setCurrentFontBackgroundColor(const QColor &color)
{
    showSwatchColor(ui->colorBackgroundLabelText, color);
}

void FontFrame::fontColor()
{
    const QColor color = pickSwatchColor(ui->colorLabelText, this, tr("Select Color"));
    if (color.isValid())
        emit signalCurrentFontColorChanged(color);
}

void FontFrame::backgroundColor()
{
    const QColor color = pickSwatchColor(ui->colorBackgroundLabelText, this, tr("Select Color"));
    if (color.isValid())
        emit signalCurrentFontBackgroundColorChanged(color);
}

void FontFrame::slotCurrentFontChanged(QFont font)
{
    // The list is rebuilt when fonts are registered (another document opening); that is no edit.
    if (font.family() == m_family)
        return;
    m_family = font.family();
    emit signalHandleFontChange();
}

void FontFrame::sizeEdited()
{
    // start() restarts a running timer: keys at 0 and 300 ms give one timeout at 1000 ms.
    m_sizePause->start();
}

void FontFrame::applySize()
{
    m_sizePause->stop();
    bool ok = false;
    const int size = ui->fontSizeCombo->currentText().toInt(&ok, 10);
    // The pause and editingFinished can both arrive for one edit. After the pause reports 14,
    // leaving the box finds 14 equal to m_size and stays silent.
    if (!ok || size <= 0 || size == m_size)
        return;
    m_size = size;
    emit signalHandleFontChange();
}

void FontFrame::fontSizeChanged(QString)
{
    emit signalHandleFontChange();
}

void FontFrame::slotHandleFontChange()
{
    emit signalHandleFontChange();
}
