#include "sysinfo/systeminformationdialog.h"

SysteminformationDialog::SysteminformationDialog(QWidget *parent) : QDialog(parent)
{
    resize(460, 357);
}
