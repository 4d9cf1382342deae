#include "signature/signform.h"

#include <QDebug>

SignForm::SignForm(QWidget *parent) : QWidget(parent)
{
    qDebug() << "SignForm::SignForm(QWidget*)";
}

SignForm::~SignForm()
{
    qDebug() << "SignForm::~SignForm()";
}
