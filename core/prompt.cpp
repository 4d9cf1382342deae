/*
 * Sends modal boxes, input dialogs and the program's own dialogs through one replaceable handler.
 * The public functions hold no dialog code: each asks handler() for the current target at the
 * moment of the call, so a handler installed between two calls takes effect with the second. The
 * four message functions with a choice of buttons meet in ask(), which packs the arguments into a
 * Message; the interactive handler turns that into a box and blocks until it is answered. The
 * installed pointer is shared without a lock, so callers keep to one thread.
 */
#include "core/prompt.h"

#include <QColorDialog>
#include <QDialog>
#include <QInputDialog>

namespace prompt {
namespace {

class InteractiveHandler : public Handler {
public:
    QMessageBox::StandardButton message(QWidget *parent, const Message &m,
                                        QMessageBox::StandardButton defaultButton) override
    {
        // Indexed by the number of the Kind, so the order must be that of the enum: Kind::Warning
        // is 1 and picks icons[1]. A new Kind needs an entry at the same position, or the lookup
        // reads past the end.
        static const QMessageBox::Icon icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information, QMessageBox::Question};
        QMessageBox box(icons[int(m.kind)], m.title, m.text, m.buttons, parent);
        box.setTextFormat(m.format);
        box.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(box.exec());
    }
    QString text(QWidget *parent, const QString &title, const QString &label, QLineEdit::EchoMode echo,
                 const QString &value, bool *ok) override
    {
        return QInputDialog::getText(parent, title, label, echo, value, ok);
    }
    int exec(QDialog *dialog) override { return dialog->exec(); }
    QString item(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
                 bool editable, bool *ok) override
    {
        return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
    }
    QColor color(const QColor &initial, QWidget *parent, const QString &title) override
    {
        return QColorDialog::getColor(initial, parent, title);
    }
};

InteractiveHandler g_interactive;
// Null means that no replacement is installed. Whoever installs a handler calls
// setHandler(nullptr) before destroying it, or the next prompt goes to a dead object.
Handler *g_handler = nullptr;

QMessageBox::StandardButton ask(Kind kind, QWidget *parent, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    // The last field of Message is left out, so the format stays at its default, plain text, for
    // all four kinds.
    return handler()->message(parent, Message{kind, title, text, buttons}, defaultButton);
}

} // namespace

void setHandler(Handler *h) { g_handler = h; }
Handler *handler() { return g_handler ? g_handler : &g_interactive; }

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return ask(Kind::Critical, parent, title, text, buttons, def);
}
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return ask(Kind::Warning, parent, title, text, buttons, def);
}
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return ask(Kind::Information, parent, title, text, buttons, def);
}
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    return ask(Kind::Question, parent, title, text, buttons, def);
}
QString getText(QWidget *parent, const QString &title, const QString &label, QLineEdit::EchoMode echo,
                const QString &value, bool *ok)
{
    // The handler gets a real address even when the caller passes no ok, so an implementation may
    // write to it without a null test. A handler that leaves it alone counts as a refusal.
    bool accepted = false;
    const QString result = handler()->text(parent, title, label, echo, value, &accepted);
    if (ok)
        *ok = accepted;
    return result;
}
int exec(QDialog *dialog) { return handler()->exec(dialog); }
// Names the format itself instead of relying on the default in Message, so the text stays plain if
// that default changes.
QMessageBox::StandardButton criticalPlainText(QWidget *parent, const QString &title, const QString &text)
{
    return handler()->message(parent, Message{Kind::Critical, title, text, QMessageBox::Ok, Qt::PlainText},
                              QMessageBox::NoButton);
}

QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items, int current,
                bool editable, bool *ok)
{
    // The same local flag as in getText(), for the same reason.
    bool accepted = false;
    const QString result = handler()->item(parent, title, label, items, current, editable, &accepted);
    if (ok)
        *ok = accepted;
    return result;
}

// There is no ok flag here: the caller tests isValid() on the result to notice a cancel.
QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    return handler()->color(initial, parent, title);
}

} // namespace prompt
