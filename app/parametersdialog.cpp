#include "app/parametersdialog.h"

ParametersDialog::ParametersDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Parameters"));
    resize(1080, 576);
}
