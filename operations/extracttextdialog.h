#pragma once
// Collects the pages, font, engine mode and languages for adding recognised text to a document.
// The languages are the recognition engine's language files found in a directory.
#include "document/extracttextsettings.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QListView;
class QRadioButton;
class QStandardItemModel;

class ExtractTextDialog : public QDialog {
    Q_OBJECT
public:
    static const char *defaultLanguageDirectory(); // where the installation puts the language files

    explicit ExtractTextDialog(QWidget *parent = nullptr, const QString &languageDirectory = QString());

    ExtractTextSettings getSettings() const;
    QString languageDirectory() const { return m_languageDirectory; }
    // Lists the languages of another directory, checked as the settings store remembers them.
    void setLanguageDirectory(const QString &directory);

public slots:
    void clickedRB();
    void setRangeAll(bool all);

private:
    void loadLanguages();

    QString m_languageDirectory;
    QRadioButton *m_allPageRB;
    QRadioButton *m_rangePageRB;
    QButtonGroup *m_rangeGroup;
    QComboBox *m_rangeCB;
    QLineEdit *m_rangeLE;
    QFontComboBox *m_fontComboBox;
    QComboBox *m_engineModeCB;
    QListView *m_listView;
    QStandardItemModel *m_languages;
};
