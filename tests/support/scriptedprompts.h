#pragma once
// Test doubles for the prompt facade and the file-dialog seam: answers come from queues,
// every question is recorded. Install with the RAII guards so a test cannot leak them.
#include "core/filedialogs.h"
#include "core/prompt.h"

#include <QList>
#include <QQueue>
#include <functional>

class ScriptedPrompts : public prompt::Handler {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    QList<prompt::Message> messages;                    // every message asked, in order
    QQueue<QMessageBox::StandardButton> answers;        // next answers; empty = the default button or Ok
    QQueue<QPair<bool, QString>> texts;                 // answers for getText: accepted?, text
    QStringList textLabels;                             // labels of getText calls
    std::function<int(QDialog *)> dialogHandler;        // runs exec(); default rejects
    QList<QString> dialogsRun;                          // class names of dialogs run
    QQueue<QPair<bool, QString>> choices;               // answers for getItem: accepted?, entry
    QList<QStringList> choiceLists;                     // the entries offered by each getItem
    QQueue<QColor> colors;                              // answers for getColor; empty = cancelled
    QList<QColor> colorsOffered;                        // the initial colour of each getColor

    QMessageBox::StandardButton message(QWidget *parent, const prompt::Message &message,
                                        QMessageBox::StandardButton defaultButton) override;
    QString text(QWidget *parent, const QString &title, const QString &label, QLineEdit::EchoMode echo,
                 const QString &value, bool *ok) override;
    int exec(QDialog *dialog) override;
    QString item(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
                 bool editable, bool *ok) override;
    QColor color(const QColor &initial, QWidget *parent, const QString &title) override;

private:
    prompt::Handler *m_previous;
};

class ScriptedFileDialogs : public filedialogs::Handler {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    QList<filedialogs::Request> requests;
    QQueue<QStringList> answers; // empty list = cancelled
    QString selectedFilter;      // handed back through *selectedFilter when not empty

    QStringList choose(QWidget *parent, const filedialogs::Request &request, QString *selectedFilter) override;

private:
    filedialogs::Handler *m_previous;
};
