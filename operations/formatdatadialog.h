#pragma once
// Chooses the date format and the page-number format that the placeholder buttons insert,
// and the number the first page carries. Knows nothing of profiles: the caller fills it.
#include <QDialog>

class QComboBox;
class QSpinBox;

class FormatDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormatDataDialog(QWidget *parent = nullptr);

    void setFormatDateList(const QStringList &formats);
    void setFormatNumberPageList(const QStringList &formats);
    void setFormatDate(const QString &format);
    QString getFormatDate() const;
    void setFormatNumberPage(const QString &format);
    QString getFormatNumberPage() const;
    void setFirstPage(int number);
    int getFirstPage() const;

private:
    QComboBox *m_formatDate;
    QComboBox *m_formatNumberPage;
    QSpinBox *m_firstPage;
};
