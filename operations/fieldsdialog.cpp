/*
 * Wraps the margins frame in a dialog with Ok and Cancel. getFields reads the frame directly, so
 * it returns the edited values after Cancel too, and the caller has to check how the dialog ended.
 */
#include "operations/fieldsdialog.h"

#include "operations/dialogparts.h"
#include "operations/fieldsframe.h"

#include <QVBoxLayout>

FieldsDialog::FieldsDialog(const PageFields &fields, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FieldsDialog"));
    setWindowTitle(tr("FieldsDialog"));
    resize(400, 59);
    auto *layout = new QVBoxLayout(this);
    m_frame = new FieldsFrame(this);
    m_frame->setObjectName(QStringLiteral("fielsdFrame"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_frame);
    addOkCancelButtons(this, layout);
    m_frame->setFields(fields);
}

PageFields FieldsDialog::getFields() const { return m_frame->getFields(); }
