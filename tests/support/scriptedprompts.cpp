/*
 * Scripted replacements for the program's prompts and file dialogs, which install themselves as
 * handlers when constructed. Each call is recorded for the test to inspect and answered from a
 * queue filled beforehand, so nothing waits for a user. An empty queue gives a default answer,
 * mostly that of a cancelled dialog.
 */
#include "support/scriptedprompts.h"

#include <QDialog>

ScriptedPrompts::ScriptedPrompts() : m_previous(prompt::handler())
{
    prompt::setHandler(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    prompt::setHandler(nullptr);
}

QMessageBox::StandardButton ScriptedPrompts::message(QWidget *, const prompt::Message &m,
                                                     QMessageBox::StandardButton defaultButton)
{
    messages.append(m);
    // A queued answer wins over the caller's default button; Ok is the last resort.
    if (!answers.isEmpty())
        return answers.dequeue();
    return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
}

QString ScriptedPrompts::text(QWidget *, const QString &, const QString &label, QLineEdit::EchoMode,
                              const QString &, bool *ok)
{
    textLabels.append(label);
    if (texts.isEmpty()) {
        *ok = false;
        return QString();
    }
    // The pair holds the accepted flag, then the text.
    const auto answer = texts.dequeue();
    *ok = answer.first;
    return answer.second;
}

int ScriptedPrompts::exec(QDialog *dialog)
{
    // Recorded before the handler runs, so nested dialogs are listed in opening order.
    dialogsRun.append(QString::fromLatin1(dialog->metaObject()->className()));
    return dialogHandler ? dialogHandler(dialog) : int(QDialog::Rejected);
}

QString ScriptedPrompts::item(QWidget *, const QString &, const QString &, const QStringList &items, int, bool,
                              bool *ok)
{
    choiceLists.append(items);
    if (choices.isEmpty()) {
        *ok = false;
        return QString();
    }
    const auto answer = choices.dequeue();
    *ok = answer.first;
    return answer.second;
}

QColor ScriptedPrompts::color(const QColor &initial, QWidget *, const QString &)
{
    colorsOffered.append(initial);
    // An invalid colour is what QColorDialog returns on cancel.
    return colors.isEmpty() ? QColor() : colors.dequeue();
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(filedialogs::handler())
{
    filedialogs::setHandler(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    filedialogs::setHandler(nullptr);
}

QStringList ScriptedFileDialogs::choose(QWidget *, const filedialogs::Request &request, QString *filter)
{
    requests.append(request);
    // Without a scripted filter the caller's own value stays.
    if (filter && !selectedFilter.isEmpty())
        *filter = selectedFilter;
    return answers.isEmpty() ? QStringList() : answers.dequeue();
}
