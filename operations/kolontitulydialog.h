#pragma once
// Edits one header/footer profile: the six position texts with their fonts and colours, the
// margins, the date and page-number formats, the first page number and the pages that get
// the texts, with a preview of the top and bottom strip of a chosen page. Saves, loads and
// deletes named profiles in the profile store. The document tab keeps one per tab.
#include "document/kolontitulyprofile.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class FieldsFrame;
class FontFrame;
class FormatDataDialog;
class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QSpinBox;
class QTextEdit;
class RangePageDialog;
class Scene;

class KolontitulyDialog : public QDialog {
    Q_OBJECT
public:
    explicit KolontitulyDialog(QWidget *parent = nullptr);
    ~KolontitulyDialog() override;

    void setScene(Scene *view);
    KolontitulyProfile getProfile() const { return m_profile; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void on_profileCB_activated(int index);
    void on_saveProfile_clicked();
    void on_delProfile_clicked();
    void slotCurrentFontColorChanged(QColor color);
    void handleFontChange();
    void on_insertNumberPageTB_clicked();
    void on_insertDateTB_clicked();
    void on_settingsTB_clicked();
    void on_settingsRangeTB_clicked();
    void on_pageSpinBox_valueChanged(int page);
    void doubleValueChanged(double value);
    void textChanged();

private:
    void storeProfiles();
    struct Position;
    void buildForm();
    void renderStrips(int index);
    static void drawStrip(QGraphicsScene *scene, const QPixmap &strip);
    void updateFields();
    void setFieldsMaximum();
    void updateProfile();
    void addPreviewText(QGraphicsScene *scene, const KolontitulyEntry &entry, Qt::Alignment alignment, qreal x,
                        qreal y, bool above);
    QString previewText(const QString &text) const;
    void setEditorEntry(QTextEdit *editor, const KolontitulyEntry &entry);
    void mergeIntoCurrentEditor(const class QTextCharFormat &format);
    QList<QTextEdit *> editors() const;
    double unitFactor() const;

    KolontitulyProfile m_profile;
    FormatDataDialog *m_formatDialog = nullptr;
    RangePageDialog *m_rangeDialog = nullptr;
    QTextEdit *m_currentEditor = nullptr;
    QPointer<Scene> m_view; // the tab may close its document while the dialog is kept
    QGraphicsScene *m_topScene;
    QGraphicsScene *m_bottomScene;
    QStringList m_numberFormats;
    QStringList m_dateFormats;

    QComboBox *m_profileCB;
    FontFrame *m_fontFrame;
    FieldsFrame *m_fieldsFrame;
    QTextEdit *m_headerLeft;
    QTextEdit *m_headerCenter;
    QTextEdit *m_headerRight;
    QTextEdit *m_footerLeft;
    QTextEdit *m_footerCenter;
    QTextEdit *m_footerRight;
    QSpinBox *m_pageSpinBox;
    QGraphicsView *m_topView;
    QGraphicsView *m_bottomView;
};
