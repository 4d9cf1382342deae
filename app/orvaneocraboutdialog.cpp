#include "app/orvaneocraboutdialog.h"

#include "sysinfo/systeminfo.h"

OrvaneOCRAboutDialog::OrvaneOCRAboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("About ORVANE"));
    resize(346, 554);
    SystemInfo info;
    info.reportAndId(m_id);
}
