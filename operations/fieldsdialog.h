#pragma once
// The page-margins dialog: one margins frame with Ok and Cancel.
#include "scene/pagefields.h"

#include <QDialog>

class FieldsFrame;

class FieldsDialog : public QDialog {
    Q_OBJECT
public:
    explicit FieldsDialog(const PageFields &fields, QWidget *parent = nullptr);
    PageFields getFields() const;

private:
    FieldsFrame *m_frame;
};
