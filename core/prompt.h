#pragma once
// One place for every modal question, message and small input dialog the program shows.
// Production maps the calls to QMessageBox / QInputDialog / QDialog::exec; tests install a
// handler that answers from a script and records what was asked, so nothing waits for a person.
#include <QColor>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace prompt {

enum class Kind { Critical, Warning, Information, Question };

struct Message {
    Kind kind;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // Messages quote file names and outside text: never let Qt guess they are markup.
    Qt::TextFormat format = Qt::PlainText;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, const Message &message,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // Returns the text, *ok says whether the user accepted.
    virtual QString text(QWidget *parent, const QString &title, const QString &label,
                         QLineEdit::EchoMode echo, const QString &value, bool *ok) = 0;
    // Runs a dialog of the program's own modally; returns its QDialog::DialogCode.
    virtual int exec(QDialog *dialog) = 0;
    // One entry of a list (QInputDialog::getItem); *ok says whether the user accepted.
    virtual QString item(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                         int current, bool editable, bool *ok) = 0;
    // A colour (QColorDialog::getColor); an invalid colour when cancelled.
    virtual QColor color(const QColor &initial, QWidget *parent, const QString &title) = 0;
};

// Installs a handler (not owned); nullptr restores the interactive one.
void setHandler(Handler *handler);
Handler *handler();

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QString getText(QWidget *parent, const QString &title, const QString &label,
                QLineEdit::EchoMode echo = QLineEdit::Normal, const QString &value = QString(),
                bool *ok = nullptr);
int exec(QDialog *dialog);
QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                int current = 0, bool editable = true, bool *ok = nullptr);
QColor getColor(const QColor &initial, QWidget *parent, const QString &title);
// A critical message whose text comes from outside (a server, a file) and is never read as
// rich text.
QMessageBox::StandardButton criticalPlainText(QWidget *parent, const QString &title, const QString &text);

} // namespace prompt
