#pragma once
// The signing window. For now it only keeps the file name it is given; the certificate
// list and the signing arrive with the signature windows.
#include <QString>
#include <QWidget>

class SignForm : public QWidget {
    Q_OBJECT
public:
    explicit SignForm(QWidget *parent = nullptr);
    ~SignForm() override;

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};
