/*
 * Limits the characters, not the list's structure: empty text passes, and so does 9-3.
 */
#include "operations/pagelistvalidator.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

QValidator *newPageListValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,()-]*")), parent);
}
