#pragma once
// The about box: picture, product, operating system, version, build date and the machine
// identifier, which is read once, when the dialog is built.
#include <QByteArray>
#include <QDialog>
#include <QPair>
#include <memory>

namespace Ui {
class OrvaneOCRAboutDialog;
}

class OrvaneOCRAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrvaneOCRAboutDialog(QWidget *parent = nullptr);
    ~OrvaneOCRAboutDialog() override;

    QByteArray machineId() const { return m_id; }

    // The name and version shown for an operating system ("RED OS", "7.3"); empty for others.
    static QPair<QString, QString> systemNameAndVersion(const QString &productType, const QString &productVersion);
    // A build time stamp "2025-06-18 02:11:29 +0300" as "18.06.2025".
    static QString buildDateText(const QString &stamp);

private:
    std::unique_ptr<Ui::OrvaneOCRAboutDialog> ui;
    QByteArray m_id;
};
