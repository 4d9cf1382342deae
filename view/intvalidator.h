#pragma once
// The zoom box's validator: at most four characters, no blank, empty or a whole number not
// above the top of the range. Never Intermediate; the bottom of the range is not checked here.
#include <QIntValidator>

class IntValidator : public QIntValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top, QObject *parent = nullptr) : QIntValidator(bottom, top, parent) {}

    State validate(QString &input, int &pos) const override;
};
