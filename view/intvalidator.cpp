/*
 * Checks length, then white space, then value, and refuses a bad keystroke at once.
 */
#include "view/intvalidator.h"

QValidator::State IntValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.size() > 4)
        return Invalid;
    for (const QChar c : qAsConst(input)) {
        if (c.isSpace())
            return Invalid;
    }
    // toInt() fails on an empty string, so without this exit the box could not be cleared.
    if (input.isEmpty())
        return Acceptable;
    bool ok = false;
    const int value = input.toInt(&ok, 10);
    if (!ok || value > top())
        return Invalid;
    return Acceptable;
}
