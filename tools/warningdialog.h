#pragma once
// The warning shown before the page is switched into the edit mode, with a box to stop
// showing it.
#include <QDialog>

class QCheckBox;

class WarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit WarningDialog(QWidget *parent = nullptr);

    // The box always shows the negation of the flag.
    void setShowWarning(bool show);
    bool showWarning() const { return m_showWarning; }

private:
    QCheckBox *m_checkBox;
    bool m_showWarning = true;
};
