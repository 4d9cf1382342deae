#pragma once
// The about box. For now it carries its title and reads the machine identifier once, as the
// full dialog will; the picture and the texts arrive with it.
#include <QByteArray>
#include <QDialog>

class OrvaneOCRAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrvaneOCRAboutDialog(QWidget *parent = nullptr);

    QByteArray machineId() const { return m_id; }

private:
    QByteArray m_id;
};
