// The interactive prompts as the program shows them.
#include "core/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void messagesShowOutsideTextAsTyped();
};

// A file name or a server's text that looks like markup must reach the user as it is.
void TestPrompt::messagesShowOutsideTextAsTyped()
{
    prompt::setHandler(nullptr);
    const QString text = QStringLiteral("Cannot write file <b>/home/me/a&amp;b.pdf</b>");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(prompt::warning(nullptr, QStringLiteral("Warning"), text), QMessageBox::Ok);
    QCOMPARE(shown, text);
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
