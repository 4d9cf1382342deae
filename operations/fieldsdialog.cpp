#include "operations/fieldsdialog.h"

#include "operations/fieldsframe.h"

#include <QDialogButtonBox>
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
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_frame->setFields(fields);
}

PageFields FieldsDialog::getFields() const { return m_frame->getFields(); }
