/*
 * Drives the real main window from code: a case fires its actions, buttons and slots, mostly
 * without showing it, and reads the outcome from tab titles, the settings object and recorded
 * prompts. ScriptedPrompts and ScriptedFileDialogs take the place of the user and have to exist
 * before the step that asks something. init() puts the shared settings back to editor mode before
 * a case runs, so a viewer case sets its level before it builds a window. A window writes its tabs
 * to those settings when it is destroyed, which the restore cases use by building one window in an
 * inner scope and a second after it. A few cases test the recent-files delegate and the comparison
 * program lookup without any window.
 */
#include "app/mainwindow.h"
#include "core/settingshandler.h"
#include "app/usedfilesitemdelegate.h"
#include "app/editorwidget.h"
#include "view/actioncodes.h"
#include "view/actionmodel.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "view/treeview.h"
#include "scanning/scannerselectdialog.h"
#include "scene/graphicsscene.h"
#include "signature/signform.h"
#include "support/scriptedprompts.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPainter>
#include <QPointer>
#include <QUndoStack>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using settings::SettingsHandler;

namespace {

// Answers the "has been modified" questions by button text and records their texts.
struct SaveQuestions {
    // Question texts in the order they were asked; titles grows in step with it, one entry for the
    // same box.
    QStringList asked;
    QStringList titles;
    // Button texts to press, used up from the front, one per message box.
    QQueue<QString> answers;

    // The handler keeps a pointer to this object, so the object must stay alive and in place for
    // as long as a window can still ask.
    void install(ScriptedPrompts &prompts)
    {
        prompts.dialogHandler = [this](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            // A dialog that is no message box is turned down without being recorded and without
            // using up an answer.
            if (!box)
                return int(QDialog::Rejected);
            asked << box->text();
            titles << box->windowTitle();
            // Once the queue is empty the answer is an empty string. An answer that equals no
            // button text clicks nothing, so the box keeps the result it had.
            const QString answer = answers.isEmpty() ? QString() : answers.dequeue();
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
            // A click ends the box with the result of that button, so this value is what the
            // asking code would get from a user's press.
            return box->result();
        };
    }
};

// Lists a menu or bar in display order, so that a comparison catches a moved entry as well as a
// missing one. A submenu appears under the name of its QMenu, because its entry is only the action
// that opens it.
QStringList actionNames(const QWidget *widget)
{
    QStringList names;
    for (QAction *a : widget->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

// The painter is declared after the writer and so is destroyed first, which ends the painting; the
// one-page file is complete when this returns.
void writePdf(const QString &path)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("page"));
}

} // namespace

// The settings object is shared by the cases, while windows and temporary folders are local to
// one. A case that depends on recent files or saved tabs therefore sets them up itself.
class TestMainWindow : public QObject {
    Q_OBJECT

    SettingsHandler *s = SettingsHandler::instance();

    static QTabWidget *tabs(MainWindow &w) { return w.findChild<QTabWidget *>("tabWidget"); }
    // A widget of the window's own form, not one of the same name in the about dialog it keeps.
    static QWidget *formWidget(MainWindow &w, const QString &name)
    {
        // window() is the topmost parent of a widget: the main window for the form's own widgets,
        // a QDialog for those of a dialog. With no match left the result is null.
        for (QWidget *widget : w.findChildren<QWidget *>(name))
            if (!qobject_cast<QDialog *>(widget->window()))
                return widget;
        return nullptr;
    }
    // An index without a tab gives a null pointer, and callers use the result unchecked, so the
    // tab must exist.
    static EditorWidget *editor(MainWindow &w, int i) { return qobject_cast<EditorWidget *>(tabs(w)->widget(i)); }
    // isHidden() tells whether a widget was hidden explicitly. isVisible() would be false for both
    // widgets here, since most cases never show the window.
    static bool startPageShown(MainWindow &w)
    {
        return !w.findChild<QWidget *>("widget")->isHidden() && tabs(w)->isHidden();
    }
    static QStandardItemModel *recentModel(MainWindow &w)
    {
        return qobject_cast<QStandardItemModel *>(w.findChild<QListView *>("filesListView")->model());
    }
    // Loaded on the first call and kept for the whole run. It is asked directly and never
    // installed, so windows built by the cases that use it keep their English texts.
    static const QTranslator &ruTranslator()
    {
        static QTranslator translator;
        if (translator.isEmpty())
            translator.load(":/transfer/editor_ru_RU.qm");
        return translator;
    }
    // Sends only the event, where close() would also hide the window, so the tabs can still be
    // examined whatever the answer. A close event starts out accepted; the window refuses by
    // ignoring it.
    static bool sendClose(MainWindow &w)
    {
        QCloseEvent event;
        QApplication::sendEvent(&w, &event);
        return event.isAccepted();
    }

private slots:
    // Runs before each data row too, not just once per test function. The level is set after
    // load(), so the viewer level of an earlier row cannot carry over.
    void init()
    {
        s->load();
        s->setLoadLevel(1);
    }

    void modes_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("editor") << 1;
        QTest::newRow("viewer") << 0;
    }
    // The level has to be set before the window is built, because menus and tool bars differ
    // between the two modes. The rest of the case compares one window against the lists for its
    // mode.
    void modes()
    {
        QFETCH(int, level);
        s->setLoadLevel(level);
        const bool editor = level != 0;
        MainWindow w;
        QCOMPARE(w.windowTitle(), QString("ORVANE PDF Kantoril"));
        QCOMPARE(GraphicsScene::viewerMode(), !editor); // handed down to the page items
        QVERIFY(startPageShown(w));

        // An action has a visible flag of its own, which can be read although the window is not
        // shown.
        for (const char *name : {"actionNew", "actionSave", "actionSave_As"})
            QCOMPARE(w.findChild<QAction *>(name)->isVisible(), editor);
        for (const char *name : {"actionOpen", "actionPrint", "actionExport", "actionComparePdf", "actionSign"})
            QVERIFY(w.findChild<QAction *>(name)->isVisible());
        // Hidden in both modes while no document is open, although the action is present in the
        // tools menu and tool bar checked below.
        QVERIFY(!w.findChild<QAction *>("actionEditMode")->isVisible());
        // isVisibleTo() answers whether the widget would appear if the window were shown, which is
        // what counts for a window that stays unshown.
        for (const char *name : {"newEmptyTB", "scanTB"})
            QCOMPARE(w.findChild<QToolButton *>(name)->isVisibleTo(&w), editor);
        QCOMPARE(formWidget(w, "label")->isVisibleTo(&w), editor);
        for (const char *name : {"fromFileTB", "openTB"})
            QVERIFY(w.findChild<QToolButton *>(name)->isVisibleTo(&w));

        QCOMPARE(actionNames(w.menuBar()), QStringList({"menuFile", "menuTools", "menuHelp"}));
        QCOMPARE(actionNames(w.findChild<QMenu *>("menuFile")),
                 QStringList({"actionNew", "actionOpen", "actionSave", "actionSave_As", "actionPrint", "-",
                              "actionExport", "-", "actionExit"}));
        QStringList tools = {"actionComparePdf", "actionEditMode", "menuKolontituly", "menuFields", "actionBreak",
                             "actionCompress", "actionSign", "actionSetPassword", "actionDocument_Info", "-",
                             "actionParameters"};
        // The viewer's tools menu is the editor's list without this one entry, and the menu object
        // itself does not exist there, as checked further down.
        if (!editor)
            tools.removeAll("menuKolontituly");
        QCOMPARE(actionNames(w.findChild<QMenu *>("menuTools")), tools);
        QCOMPARE(actionNames(w.findChild<QMenu *>("menuHelp")),
                 QStringList({"actionSystemInformation", "actionAbout"}));
        QCOMPARE(w.findChild<QMenu *>("menuKolontituly") != nullptr, editor);
        // These are missing in both modes, while single actions such as actionRecognizeAdd do
        // exist in the window and are checked by actionForm().
        QVERIFY(!w.findChild<QMenu *>("menuRecognize"));
        QVERIFY(!w.findChild<QMenu *>("menuWatermark"));
        QVERIFY(!w.findChild<QAction *>("actionRecognizeAll"));

        QCOMPARE(actionNames(w.findChild<QToolBar *>("fileToolBar")),
                 QStringList({"actionNew", "actionOpen", "actionSave", "actionSave_As", "actionPrint", "-",
                              "actionExport"}));
        QCOMPARE(actionNames(w.findChild<QToolBar *>("toolsToolBar")),
                 QStringList({"actionComparePdf", "actionEditMode", "actionSign", "actionSetPassword",
                              "actionDocument_Info"}));
    }

    void actionForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("russian"); // empty: no Russian text
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("icon"); // empty: none
        const QString img = ":/images/images/";
        // The object name also serves as the row tag, so a failure names the action. Only the
        // Russian text needs decoding as UTF-8, the other strings being plain ASCII.
        const auto row = [](const char *name, const char *text, const char *russian, const char *shortcut,
                            const QString &icon) {
            QTest::newRow(name) << QString(name) << QString(text) << QString::fromUtf8(russian) << QString(shortcut)
                                << icon;
        };
        row("actionNew", "&New", "Создать", "Ctrl+N", img + "File_100px.png");
        row("actionOpen", "&Open", "Открыть", "Ctrl+O", img + "Open_100px.png");
        row("actionSave", "&Save", "Сохранить", "Ctrl+S", img + "Save_100px.png");
        row("actionSave_As", "Save &As...", "Сохранить как...", "", img + "Save as_100px.png");
        row("actionPrint", "&Print", "Печать", "Ctrl+P", img + "Print_100px.png");
        row("actionExport", "Export", "Экспорт", "", img + "Export_100px.png");
        row("actionExit", "E&xit", "Выход", "Ctrl+Q", img + "Logout Rounded Up_100px.png");
        row("actionComparePdf", "Compare Pdf", "Сравнить", "", img + "Compare_100px.png");
        row("actionEditMode", "EditMode", "Редактировать", "", ":/icons/icons/pencil.png");
        row("actionBreak", "Break", "Разбить", "", img + "Fragile_100px.png");
        row("actionCompress", "Compress", "Сжать", "", img + "Compress_100px.png");
        row("actionSign", "Sign", "Подписать", "", img + "Agreement_100px.png");
        row("actionSetPassword", "SetPassword", "Установить пароль", "", img + "Password_100px.png");
        row("actionDocument_Info", "&Document Info", "Информация о документе", "", img + "Info_100px.png");
        row("actionParameters", "Parameters", "Параметры", "", img + "Settings_100px.png");
        row("actionAddKolontituly", "&AddKolontituly", "Добавить", "", "");
        row("actionDelKolontituly", "&DelKolontituly", "Удалить", "", "");
        row("actionAddFields", "AddFields", "Добавить", "", "");
        row("actionDelFields", "DelFields", "Удалить", "", "");
        row("actionSystemInformation", "System Information", "Системная информация", "",
            img + "SystemInformation_100px.png");
        row("actionAbout", "&About", "О программе", "", img + "About_100px.png");
        row("actionRecognizeAdd", "RecognizeAdd", "Распознать", "", "");
        row("actionRecognizeDel", "RecognizeDel", "Удалить", "", "");
        row("actionAdd", "Add", "Добавить", "", "");
        // The translator returns a null string for a text it has no entry for, and QString
        // compares null and empty as equal, so an empty column means untranslated.
        row("actionCompressAndSaveAs", "CompressAndSaveAs", "", "", "");
        row("actionWatermarkAndSaveAs", "WatermarkAndSaveAs", "", "", "");
    }
    void actionForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, russian);
        QFETCH(QString, icon);
        MainWindow w;
        QAction *a = w.findChild<QAction *>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        // QTEST fetches the expected value from the named column itself, which is why shortcut has
        // no QFETCH above.
        QTEST(a->shortcut().toString(), "shortcut");
        QCOMPARE(a->icon().isNull(), icon.isEmpty());
        // QIcon has no comparison of its own, so both icons are drawn at 32 by 32 and their pixels
        // compared.
        if (!icon.isEmpty())
            QCOMPARE(a->icon().pixmap(32, 32).toImage(), QIcon(icon).pixmap(32, 32).toImage());
        // The lookup needs the class name as context and the exact English source text, ampersands
        // included. Changing an English text without updating the translation file therefore fails
        // here.
        QCOMPARE(ruTranslator().translate("MainWindow", text.toUtf8()), russian);
    }

    // Start-page widgets, menus and tool bars: their texts, Russian texts and icons.
    void widgetForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("icon"); // empty: none
        const QString img = ":/images/images/";
        const auto row = [](const char *name, const char *text, const char *russian, const QString &icon) {
            QTest::newRow(name) << QString(name) << QString(text) << QString::fromUtf8(russian) << icon;
        };
        // A label of this name also exists in a dialog the window keeps, which is why the test
        // looks widgets up through formWidget().
        row("label", "Create New Doc", "Создать новый документ", "");
        row("newEmptyTB", "New Empty Doc", "Пустой документ", img + "File_100px.png");
        row("fromFileTB", "New Doc From File", "Из файла", img + "File_100px.png");
        row("scanTB", "Scan Doc", "Сканировать", img + "Scanner_100px.png");
        row("label_2", "Open Doc", "Открыть документ", "");
        row("openTB", "Open Doc", "Открыть документ", img + "Open_100px.png");
        row("label_3", "Recent files", "Недавние файлы", "");
        row("clearUsedFileListTB", "Clear List", "Очистить список последних файлов", img + "Empty Trash_100px.png");
        row("menuFile", "&File", "Файл", "");
        row("menuTools", "&Tools", "Инструменты", "");
        row("menuKolontituly", "&Kolontituly", "Колонтитулы", img + "koll-100.png");
        row("menuFields", "Fields", "Поля", img + "Borders_100px.png");
        row("menuHelp", "&Help", "Справка", "");
        row("fileToolBar", "fileToolBar", "Файл", "");
        row("toolsToolBar", "Tools", "Инструменты", "");
    }
    void widgetForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, russian);
        QFETCH(QString, icon);
        MainWindow w;
        QWidget *widget = formWidget(w, name);
        QVERIFY(widget);
        // Both stay empty unless a branch below fills them. Labels and tool bars set no icon, so
        // their rows must have an empty icon column.
        QString shown;
        QIcon shownIcon;
        if (auto *button = qobject_cast<QToolButton *>(widget)) {
            shown = button->text();
            shownIcon = button->icon();
            // Holds for each tool button in the table: the start page shows the text next to the
            // icon.
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            shown = label->text();
        } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            shown = menu->title();
            shownIcon = menu->icon();
        } else if (auto *bar = qobject_cast<QToolBar *>(widget)) {
            // A tool bar has no text of its own; its window title is what the user sees in the
            // menu that shows or hides bars.
            shown = bar->windowTitle();
        }
        QCOMPARE(shown, text);
        QCOMPARE(shownIcon.isNull(), icon.isEmpty());
        if (!icon.isEmpty())
            QCOMPARE(shownIcon.pixmap(32, 32).toImage(), QIcon(icon).pixmap(32, 32).toImage());
        QCOMPARE(ruTranslator().translate("MainWindow", text.toUtf8()), russian);
    }

    // Three separate properties keep the bar in place: it cannot be dragged, cannot be torn off,
    // and accepts the top area only. For the tools bar only the position is checked.
    void fileToolBarStaysAtTheTop()
    {
        MainWindow w;
        auto *bar = w.findChild<QToolBar *>("fileToolBar");
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
        QCOMPARE(bar->allowedAreas(), Qt::TopToolBarArea);
        QCOMPARE(w.toolBarArea(bar), Qt::TopToolBarArea);
        QCOMPARE(w.toolBarArea(w.findChild<QToolBar *>("toolsToolBar")), Qt::TopToolBarArea);
    }

    // Follows one document through both save commands. Save writes under the known name without
    // asking, while Save As asks and moves the tab to the new name.
    void saveCommandsRetitleTheTab()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/doc.pdf";
        writePdf(file);
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        MainWindow w;
        w.openFile(file);
        editor(w, 0)->setModified(true);
        QCOMPARE(tabs(w)->tabText(0), QString("doc.pdf*"));
        w.findChild<QAction *>("actionSave")->trigger();
        QCOMPARE(tabs(w)->tabText(0), QString("doc.pdf"));
        QVERIFY(!editor(w, 0)->isModified());
        QVERIFY(files.requests.isEmpty()); // a named document is saved under its name

        editor(w, 0)->setModified(true);
        // The answer has no suffix on purpose. The filter chosen in the dialog decides it, so
        // "copy" with the *.orvane filter becomes copy.orvane in the title, in the editor and on
        // disk.
        files.answers.enqueue({dir.path() + "/copy"});
        files.selectedFilter = "ORVANE Files (*.orvane)";
        w.findChild<QAction *>("actionSave_As")->trigger();
        QCOMPARE(tabs(w)->tabText(0), QString("copy.orvane"));
        QCOMPARE(editor(w, 0)->getNameFile(), dir.path() + "/copy.orvane");
        QVERIFY(QFileInfo(dir.path() + "/copy.orvane").size() > 0);
        // A failed save would have left a message here.
        QVERIFY(prompts.messages.isEmpty());
    }

    // Each row is one way to leave the question, with what must follow. Example: "save as, missing
    // directory" starts from an unnamed tab and chooses gone/x.orvane; the write fails, so one
    // message appears and the tab stays, modified and still unnamed.
    void tabCloseQuestion_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("saveAnswer"); // file dialog answer, empty = cancelled
        QTest::addColumn<bool>("tabKept");
        QTest::addColumn<int>("saveFailures"); // messages of a save that failed
        // Names chosen in the save dialog are relative to the test's directory.
        QTest::newRow("close without saving") << true << "Close without saving" << QStringList() << false << 0;
        // The row after this one gives an empty answer, which presses no button, and expects the
        // same outcome as Cancel.
        QTest::newRow("cancel") << true << "Cancel" << QStringList() << true << 0;
        QTest::newRow("escape") << true << "" << QStringList() << true << 0;
        QTest::newRow("save succeeds") << true << "Save" << QStringList() << false << 0;
        QTest::newRow("save as, chosen") << false << "Save" << QStringList{"x.orvane"} << false << 0;
        QTest::newRow("save as, missing directory") << false << "Save" << QStringList{"gone/x.orvane"} << true << 1;
        QTest::newRow("save as, cancelled") << false << "Save" << QStringList() << true << 0;
        // The new document has no pages, so writing it as a PDF fails and is told, although the
        // same document can be saved in the own format.
        QTest::newRow("save as pdf, no pages") << false << "Save" << QStringList{"x.pdf"} << true << 1;
    }
    void tabCloseQuestion()
    {
        QFETCH(bool, named);
        QFETCH(QString, answer);
        QFETCH(QStringList, saveAnswer);
        QFETCH(bool, tabKept);
        QFETCH(int, saveFailures);
        QTemporaryDir dir;
        const QString file = dir.path() + "/doc.pdf";
        writePdf(file);
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        // The table is built before the temporary folder exists, so the names are made absolute
        // here.
        for (QString &name : saveAnswer)
            name = dir.filePath(name);
        // An empty list is queued as well and counts as a cancelled dialog, so the rows without a
        // chosen name need no special case.
        files.answers.enqueue(saveAnswer);
        SaveQuestions questions;
        questions.answers.enqueue(answer);
        questions.install(prompts);
        // Emptied so that the last check can compare the whole recent list and not just look for
        // one entry.
        s->clearUsedFiles();

        MainWindow w;
        if (named)
            w.openFile(file);
        else
            w.actionNew();
        editor(w, 0)->setModified(true);
        QCOMPARE(tabs(w)->tabText(0), named ? QString("doc.pdf*") : QString("Untitled*"));

        w.slotTabCloseRequested(0);
        // Comparing the complete list also proves that the question came exactly once.
        QCOMPARE(questions.asked,
                 QStringList(QString("Document %1 has been modified.\nDo you want to save your changes?")
                                 .arg(named ? "doc.pdf" : "Untitled")));
        QCOMPARE(questions.titles, QStringList("ORVANE PDF Kantoril"));
        QCOMPARE(tabs(w)->count(), tabKept ? 1 : 0);
        // Closing the only tab brings the start page back, so the two must change together.
        QCOMPARE(startPageShown(w), !tabKept);
        QCOMPARE(prompts.messages.size(), saveFailures);
        if (tabKept) { // a kept tab is still modified and still says so
            QVERIFY(editor(w, 0)->isModified());
            QVERIFY(tabs(w)->tabText(0).endsWith('*'));
            // A cancelled or failed save must not leave the chosen name on the document; otherwise
            // the next Save would go there without asking.
            QCOMPARE(editor(w, 0)->getNameFile(), named ? file : QString());
        }
        if (!tabKept && answer == "Save") // really written: the own format or a PDF again
            QVERIFY(QFileInfo(named ? file : saveAnswer.first()).size() > 0);
        if (named && !tabKept && answer == "Save") {
            // A size above zero would not tell the formats apart, so the first five bytes show
            // that a document named .pdf was written as a PDF.
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.read(5), QByteArray("%PDF-"));
        }
        // The name enters the recent files whatever the answer.
        QCOMPARE(s->usedFiles(), named ? QStringList(file) : QStringList());
    }

    void viewerClosesTabWithoutQuestion()
    {
        s->setLoadLevel(0);
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        SaveQuestions questions;
        questions.install(prompts);
        MainWindow w;
        // No file answer is queued, so the dialog is cancelled and an untitled tab remains. An
        // answer that fails to open would leave no tab at all, as failedOpenLeavesNoTab() shows.
        w.actionNewAndOpen();
        editor(w, 0)->setModified(true);
        QCOMPARE(tabs(w)->tabText(0), QString("Untitled")); // no "*" in the viewer
        emit editor(w, 0)->signalFileChange("/d/viewed.pdf"); // but the tab's own report still shows
        QCOMPARE(tabs(w)->tabText(0), QString("viewed.pdf*"));
        w.slotTabCloseRequested(0);
        QCOMPARE(tabs(w)->count(), 0);
        QVERIFY(questions.asked.isEmpty());
        // The window closes although the document was marked as modified before its tab went.
        QVERIFY(sendClose(w));
    }

    // The answers are given in tab order, first the unsaved document and then second.pdf. The
    // count tells how far the window got: a Cancel or a cancelled save ends the questions at once.
    void windowCloseQuestions_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closes");
        QTest::newRow("discard both") << QStringList{"Close without saving", "Close without saving"} << 2 << true;
        QTest::newRow("cancel on second") << QStringList{"Close without saving", "Cancel"} << 2 << false;
        QTest::newRow("cancel on first") << QStringList{"Cancel"} << 1 << false;
        // Save on the unnamed first document opens a file dialog, which is cancelled. That keeps
        // the window open and leaves the second document unasked.
        QTest::newRow("save cancelled keeps window") << QStringList{"Save"} << 1 << false;
        QTest::newRow("save succeeds closes") << QStringList{"Close without saving", "Save"} << 2 << true;
    }
    void windowCloseQuestions()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, questions);
        ScriptedPrompts prompts;
        ScriptedFileDialogs files; // the unsaved document's save dialog is cancelled
        SaveQuestions q;
        for (const QString &a : answers)
            q.answers.enqueue(a);
        q.install(prompts);
        QTemporaryDir dir;
        const QString file = dir.path() + "/second.pdf";
        writePdf(file);

        MainWindow w;
        w.actionNew();
        w.openFile(file);
        editor(w, 0)->setModified(true);
        editor(w, 1)->setModified(true);
        // Reads the expected value from the closes column.
        QTEST(sendClose(w), "closes");
        QCOMPARE(q.asked.size(), questions);
        // The never-saved document is named by the empty string in this question.
        QCOMPARE(q.asked.first(), QString("Document  has been modified.\nDo you want to save your changes?"));
        if (questions == 2)
            QVERIFY(q.asked.at(1).startsWith("Document second.pdf has"));
        // Even an accepted close event leaves the tabs in place, so no document is lost from the
        // list of tabs while the window goes.
        QCOMPARE(tabs(w)->count(), 2);
        // Only a document that was saved is no longer modified.
        QVERIFY(editor(w, 0)->isModified());
        // Only "save succeeds closes" meets both conditions: two questions, the last answered with
        // Save. In "save cancelled keeps window" the last answer is Save too, but with one
        // question it belonged to the first tab.
        QCOMPARE(editor(w, 1)->isModified(), !(questions == 2 && answers.last() == "Save"));
    }

    // The document has no file name but was never changed. It is the modified mark that raises the
    // question, not the missing name.
    void unmodifiedAndViewerWindowsCloseAtOnce()
    {
        ScriptedPrompts prompts;
        SaveQuestions q;
        q.install(prompts);
        MainWindow w;
        w.actionNew();
        QVERIFY(sendClose(w));
        QVERIFY(q.asked.isEmpty());
    }

    // A star already in the file name meets the star that marks changes. Marking "a*b.pdf" adds no
    // second star, unmarking removes the one there and gives "ab.pdf", and marking again gives
    // "ab.pdf*". A file change report builds the title anew from the name, which brings the inner
    // star back.
    void titlesFollowTheDocument()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/a*b.pdf";
        writePdf(file);
        MainWindow w;
        w.openFile(file);
        EditorWidget *e = editor(w, 0);
        QCOMPARE(tabs(w)->tabText(0), QString("a*b.pdf"));
        e->setModified(true);
        QCOMPARE(tabs(w)->tabText(0), QString("a*b.pdf"));
        e->setModified(false);
        QCOMPARE(tabs(w)->tabText(0), QString("ab.pdf"));
        e->setModified(true);
        QCOMPARE(tabs(w)->tabText(0), QString("ab.pdf*"));
        emit e->signalFileChange(file);
        QCOMPARE(tabs(w)->tabText(0), QString("a*b.pdf*"));
    }

    // The file exists, so this is not the single "not exist" message of a missing file: its
    // content is tried first and two messages follow.
    void fileThatDoesNotOpenLeavesNoTab()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/broken.pdf";
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a PDF");
        broken.close();
        ScriptedPrompts prompts;
        MainWindow w;
        w.openFile(file);
        QCOMPARE(tabs(w)->count(), 0);
        QVERIFY(startPageShown(w));
        // Offered a repair, declined (the default answer), and told.
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages[1].kind, prompt::Kind::Critical);
    }

    // The kinds differ in what is wrong: content that is no known format, content of another
    // format than the suffix says, and paths that are folders with and without the suffix.
    void failedOpenLeavesNoTab_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes named .pdf (repair declined)") << "random";
        QTest::newRow("picture named .pdf") << "png";
        QTest::newRow("folder") << "folder";
        QTest::newRow("folder named .pdf") << "folder.pdf";
    }
    void failedOpenLeavesNoTab()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("chosen.pdf");
        if (kind == "random") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes differ from run to run, so the case does not depend on one particular kind
            // of damage.
            for (int i = 0; i < 4096; ++i)
                file.putChar(char(QRandomGenerator::global()->bounded(256)));
        } else if (kind == "png") {
            QImage picture(20, 20, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(path, "PNG"));
        } else {
            // The folders replace the default path; the random and picture kinds keep chosen.pdf.
            path = dir.filePath(kind);
            QVERIFY(QDir().mkpath(path));
        }
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        MainWindow w;
        // From the start page, and from the menu beside a tab of the user's.
        files.answers.enqueue({path});
        w.actionNewAndOpen();
        QCOMPARE(tabs(w)->count(), 0);
        QVERIFY(startPageShown(w));
        w.actionNew();
        // An answer is used up by one dialog, so the second attempt needs its own.
        files.answers.enqueue({path});
        w.findChild<QAction *>("actionOpen")->trigger();
        // Only the tab of the failed file goes; the user's own tab stays and is the current one
        // again.
        QCOMPARE(tabs(w)->count(), 1);
        QCOMPARE(tabs(w)->currentIndex(), 0);
        // Each time told why.
        QVERIFY(prompts.messages.size() >= 2);
        QCOMPARE(prompts.messages.last().kind, prompt::Kind::Critical);
    }

    void openingAnotherDocumentLeavesThisOneUnmodified()
    {
        // Each document's embedded font is registered when its page is shown, which rebuilds
        // the font lists of every tab.
        QTemporaryDir dir;
        const QString first = dir.filePath("first.pdf");
        const QString second = dir.filePath("second.pdf");
        for (const QString &name : {first, second}) {
            QPdfWriter writer(name);
            QPainter painter(&writer);
            // The fonts must differ, or showing the second document would bring no new font and
            // the case would test nothing.
            painter.setFont(QFont(name == first ? "DejaVu Sans" : "DejaVu Serif", 14));
            painter.drawText(100, 300, QStringLiteral("Some words"));
        }
        ScriptedPrompts prompts;
        MainWindow w;
        w.openFile(first);
        // Created after the first document is open, so it records only the font changes caused by
        // the second.
        QSignalSpy fonts(qApp, &QGuiApplication::fontDatabaseChanged);
        w.openFile(second);
        // Confirms that the font lists were really disturbed; without that, the checks below would
        // pass for no reason.
        QVERIFY(!fonts.isEmpty());
        QCOMPARE(tabs(w)->count(), 2);
        QVERIFY(!editor(w, 0)->isModified());
        QCOMPARE(tabs(w)->tabText(0), QString("first.pdf"));
        // Refilling a font list in code must not count as an edit: it would put a step on the undo
        // stack and a star on the title.
        QCOMPARE(editor(w, 0)->scene()->getGraphicsScene()->undoStack()->count(), 0);
    }

    void restoredTabThatNoLongerOpensGoes()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.pdf");
        const QString broken = dir.filePath("broken.pdf");
        writePdf(good);
        writePdf(broken);
        {
            // The window writes its open tabs to the settings when this scope ends. Both files
            // must still be valid at that point, and the broken one is spoiled only afterwards.
            MainWindow w;
            w.openFile(broken);
            w.openFile(good);
        }
        QFile file(broken);
        // Opening for writing empties the file, so nothing of the valid PDF is left behind the new
        // text.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no longer a PDF");
        file.close();
        ScriptedPrompts prompts;
        MainWindow w;
        w.restoreWorkspace();
        // The path still exists, so the file is not merely counted as missing: it is tried, fails
        // with a critical message, and its tab is taken away.
        QCOMPARE(tabs(w)->count(), 1);
        QCOMPARE(editor(w, 0)->getNameFile(), good);
        QCOMPARE(prompts.messages.last().kind, prompt::Kind::Critical);
    }

    void closingPartlyLoadedDocumentSaysSo()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("long.pdf");
        {
            // The inner scope ends the painter and the writer, so that the file is complete before
            // it is loaded.
            QPdfWriter writer(file);
            QPainter painter(&writer);
            for (int i = 0; i < 8; ++i) {
                // A new writer already has its first page, so a page is added only from the second
                // round on, giving eight in all.
                if (i)
                    writer.newPage();
                painter.drawText(100, 100, QString("page %1").arg(i + 1));
            }
        }
        ScriptedPrompts prompts;
        SaveQuestions questions;
        questions.answers.enqueue("Cancel");
        questions.install(prompts);
        MainWindow w;
        w.actionNew();
        EditorWidget *tab = editor(w, 0);
        int shown = 0;
        // Cancels loading from inside it, when the second page is reported. The progress dialog is
        // looked up at that moment because it belongs to the scene's running load.
        connect(tab->scene(), &Scene::signalAppendPage, this, [&] {
            if (++shown == 2)
                if (auto *progress = tab->scene()->findChild<QProgressDialog *>())
                    progress->cancel();
        });
        // The connection has to exist before loading starts, so the case takes an empty tab and
        // names it instead of calling openFile(). A cancelled load still counts as opened and
        // returns true.
        QVERIFY(tab->setNameFile(file));
        // No change was made by hand. The question comes because saving now would write only the
        // pages loaded so far over the full file.
        w.slotTabCloseRequested(0);
        QCOMPARE(questions.asked.size(), 1);
        QVERIFY2(questions.asked.first().startsWith("Document long.pdf is incomplete"), qPrintable(questions.asked.first()));
        QCOMPARE(tabs(w)->count(), 1);
    }

    void closingDocumentWithPagesLeftOutSaysSo()
    {
        // An own-format file of three pages whose second one is cut short.
        QTemporaryDir dir;
        const QString file = dir.filePath("three.orvane");
        const QString page = R"({"scene": [], "scenerectW": 592, "scenerectH": 842})";
        // A page is stored as a string that itself holds JSON. The first 12 characters are
        // {"scene": [] without the closing brace, so the outer file parses and only the second
        // page cannot be read.
        const QJsonObject top{{"doc", QJsonArray{page, page.left(12), page}}};
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(top).toJson()) > 0);
        out.close();
        ScriptedPrompts prompts;
        SaveQuestions questions;
        questions.answers.enqueue("Cancel");
        questions.install(prompts);
        MainWindow w;
        w.openFile(file);
        QCOMPARE(tabs(w)->count(), 1);
        // The two whole pages are kept and the damaged one is dropped, so the document opens but
        // is no longer all of its file.
        QCOMPARE(editor(w, 0)->scene()->pageCount(), 2);
        w.slotTabCloseRequested(0);
        QCOMPARE(questions.asked.size(), 1);
        QVERIFY2(questions.asked.first().startsWith("Document three.orvane is incomplete: parts of its file could "
                                                    "not be read"),
                 qPrintable(questions.asked.first()));
        QCOMPARE(tabs(w)->count(), 1);
    }

    // Covers the paths that add no tab: a file already open has its tab selected, an empty name is
    // ignored without a word, and a missing file is reported by name.
    void openFileSelectsExistingTabOrReportsMissing()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/one.pdf";
        writePdf(file);
        ScriptedPrompts prompts;
        MainWindow w;
        w.openFile(file);
        w.actionNew();
        QCOMPARE(tabs(w)->currentIndex(), 1);
        // The new tab was current, so a return to index 0 with two tabs shows that the existing
        // one was selected and not loaded again.
        w.openFile(file);
        QCOMPARE(tabs(w)->count(), 2);
        QCOMPARE(tabs(w)->currentIndex(), 0);
        QCOMPARE(editor(w, 0)->getNamePath(), dir.path());
        w.openFile(QString());
        QVERIFY(prompts.messages.isEmpty());
        w.openFile(dir.path() + "/gone.pdf");
        QCOMPARE(tabs(w)->count(), 2);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().kind, prompt::Kind::Critical);
        QCOMPARE(prompts.messages.first().title, QString("Error open file"));
        QCOMPARE(prompts.messages.first().text, QString("\"%1\" - not exist").arg(dir.path() + "/gone.pdf"));
    }

    // One window saves a workspace of four tabs, then a file is deleted, and a second window
    // restores what is left. The missing file is only remembered during the restore and is told by
    // a separate call.
    void workspaceRestoredWithMissingFile()
    {
        QTemporaryDir dir;
        const QStringList names = {dir.path() + "/f1.pdf", dir.path() + "/f2.pdf", dir.path() + "/f3.pdf"};
        for (const QString &n : names)
            writePdf(n);
        QByteArray splitter;
        {
            MainWindow w;
            for (const QString &n : names)
                w.openFile(n);
            w.actionNew(); // never saved: written with an empty name, not restored
            tabs(w)->setCurrentIndex(1);
            // The sizes are set on the first tab, but the state is compared with the saved bytes
            // and not with 100, 200 and 300, because the splitter may adjust sizes to its handles
            // and its widgets.
            auto *sp = editor(w, 0)->findChild<QSplitter *>();
            sp->resize(600, 100);
            sp->setSizes({100, 200, 300});
            splitter = editor(w, 0)->saveSplitterState();
        }
        // The unnamed tab is counted in the saved four and holds its place with an empty file
        // name.
        QCOMPARE(s->tabCount(), 4);
        QCOMPARE(s->file(3), QString());
        QCOMPARE(s->currentTab(), 1);
        QFile::remove(names.at(1));

        ScriptedPrompts prompts;
        MainWindow w;
        w.restoreWorkspace();
        // Of f1, f2, f3 and the unnamed tab only f1 and f3 come back. The saved current index 1
        // meant f2 and now falls on f3.
        QCOMPARE(tabs(w)->count(), 2);
        QCOMPARE(tabs(w)->tabText(0), QString("f1.pdf"));
        QCOMPARE(tabs(w)->tabText(1), QString("f3.pdf"));
        QCOMPARE(editor(w, 1)->getNamePath(), dir.path());
        QCOMPARE(editor(w, 0)->saveSplitterState(), splitter);
        QCOMPARE(tabs(w)->currentIndex(), 1); // the saved index counts the tabs of the last run
        QVERIFY(!startPageShown(w));
        // Restoring must not open a message by itself; the warning waits for showMissingFiles().
        QVERIFY(prompts.messages.isEmpty());
        w.showMissingFiles();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().kind, prompt::Kind::Warning);
        QCOMPARE(prompts.messages.first().title, QString("Load file"));
        QCOMPARE(prompts.messages.first().text, QString("Next file(s):\n%1\nnot available").arg(names.at(1)));
    }

    void emptyWorkspaceShowsStartPageWithoutWarning()
    {
        ScriptedPrompts prompts;
        s->setTabCount(0);
        // The value a tab widget reports as its current index when it has no tabs.
        s->setCurrentTab(-1);
        MainWindow w;
        w.restoreWorkspace();
        w.showMissingFiles();
        QVERIFY(startPageShown(w));
        QVERIFY(prompts.messages.isEmpty());
        // With no tabs to restore, the saved window position and size must still be applied.
        QCOMPARE(w.geometry(), s->geometry());
    }

    void recentList()
    {
        QTemporaryDir dir;
        // The newest entry comes first, so the list begins with f9. It shows at most eight rows,
        // f9 down to f2.
        for (int i = 0; i < 10; ++i)
            s->addUsedFile(QString("%1/f%2.pdf").arg(dir.path()).arg(i));
        // Only f9 exists on disk. The list still shows the others, since entries are not dropped
        // for missing files.
        writePdf(dir.path() + "/f9.pdf");
        MainWindow w;
        w.restoreWorkspace();
        QStandardItemModel *model = recentModel(w);
        QCOMPARE(model->rowCount(), 8);
        QCOMPARE(model->item(0)->text(), dir.path() + "/f9.pdf");
        QVERIFY(w.findChild<QWidget *>("listFilesWidget")->isVisibleTo(&w));

        // Row 1 is f8. The row goes from the view and the settings together, leaving seven rows
        // that begin f9, f7, f6.
        w.removeItemFilesList(model->index(1, 0));
        QCOMPARE(model->rowCount(), 7);
        QVERIFY(!s->usedFiles().contains(dir.path() + "/f8.pdf"));
        QVERIFY(!s->usedFiles().contains(dir.path() + "/f0.pdf")); // the ninth comes back only on a rebuild

        w.openItemFilesList(model->index(2, 0)); // deleted since: nothing happens
        QCOMPARE(tabs(w)->count(), 0);
        // An invalid index, as a view gives for a spot without a row, must open nothing.
        w.openItemFilesList(QModelIndex());
        QCOMPARE(tabs(w)->count(), 0);
        w.openItemFilesList(model->index(0, 0));
        QCOMPARE(tabs(w)->count(), 1);
        QCOMPARE(editor(w, 0)->getNameFile(), dir.path() + "/f9.pdf");
        QCOMPARE(editor(w, 0)->getNamePath(), dir.path() + "/f9.pdf");

        w.slotTabCloseRequested(0); // last tab closed: the list is rebuilt
        // The rebuilt list holds f9 and f7 down to f1: f1 moves into the place freed by f8, which
        // was not filled while the old list stood.
        QCOMPARE(model->rowCount(), 8);
        QCOMPARE(model->item(0)->text(), dir.path() + "/f9.pdf");

        w.findChild<QToolButton *>("clearUsedFileListTB")->click();
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(s->usedFiles().isEmpty());
        // The whole list area is hidden once there is nothing to show, not just emptied.
        QVERIFY(!w.findChild<QWidget *>("listFilesWidget")->isVisibleTo(&w));
    }

    void rowHitAreas_data()
    {
        // The position is in the view's coordinates, like the row rectangle, and not relative to
        // the row. An empty signal column means that the event must be left unhandled.
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("signal");
        // Row rectangle (0, 80, 300 x 40): close square x 260..299, y 81..120; text from (3, 90) to (290, 119).
        QTest::newRow("close icon") << QPoint(280, 100) << int(QEvent::MouseButtonRelease) << "remove";
        // The top left pixel of the close square. The point (280, 100) of the row before lies in
        // the text area too, which runs to x 290, so that row shows that closing goes before
        // opening.
        QTest::newRow("close icon corner") << QPoint(260, 81) << int(QEvent::MouseButtonRelease) << "remove";
        QTest::newRow("text") << QPoint(100, 100) << int(QEvent::MouseButtonRelease) << "open";
        QTest::newRow("text left edge") << QPoint(3, 90) << int(QEvent::MouseButtonRelease) << "open";
        QTest::newRow("text bottom edge") << QPoint(100, 119) << int(QEvent::MouseButtonRelease) << "open";
        // One pixel above the first text line at y 90, just as the next row is one pixel left of
        // the text edge at x 3. Such clicks do nothing although they are inside the row.
        QTest::newRow("above text") << QPoint(100, 89) << int(QEvent::MouseButtonRelease) << "";
        QTest::newRow("left margin") << QPoint(2, 100) << int(QEvent::MouseButtonRelease) << "";
        QTest::newRow("press is not a click") << QPoint(100, 100) << int(QEvent::MouseButtonPress) << "";
    }
    void rowHitAreas()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, type);
        QFETCH(QString, signal);
        QStandardItemModel model;
        // Three rows are made and the last one is used, so a signal carrying a fixed or first row
        // would be noticed.
        for (int i = 0; i < 3; ++i)
            model.appendRow(new QStandardItem(QString("/d/f%1.pdf").arg(i)));
        UsedFilesItemDelegate delegate;
        QSignalSpy removed(&delegate, &UsedFilesItemDelegate::removeItem);
        QSignalSpy opened(&delegate, &UsedFilesItemDelegate::openItem);
        QStyleOptionViewItem option;
        // With rows 40 high, row 2 starts at y 80. A delegate that took positions as relative to
        // the row would fail here.
        option.rect = QRect(0, 80, 300, 40);
        QCOMPARE(delegate.sizeHint(option, model.index(2, 0)), QSize(300, 40));
        QMouseEvent event(QEvent::Type(type), pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Called as the view would call it. A true result means the event was used up, which must
        // match a signal having been sent.
        const bool handled = delegate.editorEvent(&event, &model, option, model.index(2, 0));
        QCOMPARE(handled, !signal.isEmpty());
        QCOMPARE(removed.count(), signal == "remove" ? 1 : 0);
        QCOMPARE(opened.count(), signal == "open" ? 1 : 0);
        if (!signal.isEmpty()) {
            const QSignalSpy &spy = signal == "remove" ? removed : opened;
            QCOMPARE(spy.first().first().toModelIndex().row(), 2);
        }
    }

    void rowPaintsCloseIconOnlyUnderPointer()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem("/d/file.pdf"));
        UsedFilesItemDelegate delegate;
        // Draws one row on white with and without the pointer over it; nothing else differs
        // between the two pictures.
        const auto render = [&](bool hover) {
            QImage image(300, 40, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 300, 40);
            option.state = hover ? QStyle::State_MouseOver : QStyle::State_None;
            delegate.paint(&painter, option, model.index(0, 0));
            return image;
        };
        const QImage plain = render(false);
        const QImage hover = render(true);
        // Pixel (18, 18) of the cut-out is (280, 20) in the row, the middle of the close square.
        // It is compared with (150, 5), which lies above the text area starting at y 10 and so
        // shows plain background.
        QCOMPARE(plain.copy(262, 2, 36, 36).pixel(18, 18), plain.pixel(150, 5)); // background only
        QVERIFY(hover.copy(262, 2, 36, 36) != plain.copy(262, 2, 36, 36));
    }

    // Unlike the delegate's own paint test this needs a shown window, because the hover state has
    // to come from a real pointer move through the view.
    void hoveredRowShowsCloseIcon()
    {
        s->addUsedFile("/d/hover.pdf");
        MainWindow w;
        w.restoreWorkspace();
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListView *list = w.findChild<QListView *>("filesListView");
        QWidget *viewport = list->viewport();
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QCOMPARE(row.height(), 40);
        // Stays a few pixels inside the close square. In a row 300 wide and 40 high it covers x
        // 264 to 295 and y 5 to 36.
        const QRect icon(row.width() - row.height() + 4, row.top() + 5, row.height() - 8, row.height() - 8);
        const QImage before = viewport->grab().toImage().copy(icon);
        // The pointer goes to the middle of the row and not onto the icon: hovering anywhere over
        // the row is meant to bring the icon up.
        QTest::mouseMove(viewport, row.center());
        // Lets the view handle the move and repaint before the second picture is taken.
        QTest::qWait(50);
        const QImage after = viewport->grab().toImage().copy(icon);
        QVERIFY(before != after);
    }

    void comparisonProgramLookup_data()
    {
        QTest::addColumn<QStringList>("present"); // relative to a top directory with bin/
        QTest::addColumn<QString>("expected");
        // With both places filled, the program beside the main one has to win.
        QTest::newRow("beside the program") << QStringList{"bin/orvane-comparison-pdf", "comparison/orvane-comparison-pdf"}
                                            << "bin/orvane-comparison-pdf";
        QTest::newRow("in comparison/") << QStringList{"comparison/orvane-comparison-pdf"}
                                        << "comparison/orvane-comparison-pdf";
        QTest::newRow("none") << QStringList{} << "";
    }
    void comparisonProgramLookup()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("bin");
        for (const QString &p : present) {
            QDir(dir.path()).mkpath(QFileInfo(p).path());
            QFile f(dir.path() + "/" + p);
            // Opening for writing creates the file. It stays empty and gets no execute permission,
            // so the lookup goes by presence alone.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The expected path is written without "bin/..", so a program found in comparison/ must be
        // returned as a clean path. Finding none gives an empty string.
        QCOMPARE(MainWindow::findComparisonProgram(dir.path() + "/bin"),
                 expected.isEmpty() ? QString() : dir.path() + "/" + expected);
    }

    void comparisonWithoutProgramWarns()
    {
        ScriptedPrompts prompts;
        MainWindow w;
        w.findChild<QAction *>("actionComparePdf")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("Warning"));
        QCOMPARE(prompts.messages.first().text, QString("I couldn't find a program to run"));
    }

    // Walks through the conditions of signing in the order they are checked: the tool is
    // installed, the document has a file, and it has no unsaved changes. The message count shows
    // which step stopped and that it stopped with one message.
    void signing()
    {
        ScriptedPrompts prompts;
        QTemporaryDir tools;
        QTemporaryDir docs;
        const QString file = docs.path() + "/signed.pdf";
        writePdf(file);
        MainWindow w;
        w.setCryptoToolDir(tools.path());
        w.sign(); // no tool, no tab: the tool warning still comes
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.last().title, QString::fromUtf8("Внимание"));
        QCOMPARE(prompts.messages.last().text, QString::fromUtf8("Не установленны инструменты КриптоПро"));

        // An empty file is enough, because only the tool's presence is checked before the form is
        // shown.
        QFile tool(tools.path() + "/cryptcp");
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.close();
        // The window lists what the certificate tool of the same directory prints.
        QFile certmgr(tools.path() + "/certmgr");
        QVERIFY(certmgr.open(QIODevice::WriteOnly));
        // The doubled backslashes leave \n for the shell's printf, which turns them into line
        // breaks, while the final single \n ends the command. The output describes one
        // certificate, whose CN value becomes the row text checked below.
        certmgr.write("#!/bin/sh\nprintf '1-------\\nSubject             : E=a@x.org, CN=Tester\\n"
                      "Serial              : 0x01\\nNot valid before    : 01/01/2023  00:00:00 UTC\\n"
                      "Not valid after     : 01/01/2024  00:00:00 UTC\\n[ErrorCode: 0x00000000]\\n'\n");
        certmgr.close();
        // Without the execute permission the script could not be started and the list would stay
        // empty.
        QVERIFY(certmgr.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        // The tool is now found, so the next condition decides: a new tab has no file to sign.
        w.actionNew();
        w.slotAction(303);
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages.last().title, QString("Unable to sign"));
        QCOMPARE(prompts.messages.last().text, QString("The document must be saved."));

        w.openFile(file);
        w.sign();
        QCOMPARE(prompts.messages.size(), 2);
        SignForm *form = nullptr;
        // The form is a window of its own, so it is searched for among the application's top-level
        // widgets.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<SignForm *>(top))
                form = f;
        QVERIFY(form);
        QCOMPARE(form->fileName(), file);
        QVERIFY(form->isVisible());
        const QListWidget *rows = form->findChild<QListWidget *>("listWidget");
        QCOMPARE(rows->count(), 1);
        QCOMPARE(rows->item(0)->text(), QString("Tester"));

        // The signature would cover the file on disk, without the unsaved changes.
        form->hide();
        // Hidden and cleared first, so that the checks below notice if the refused attempt still
        // shows the form or hands it the file.
        form->setFileName(QString());
        editor(w, 1)->setModified(true);
        w.sign();
        QCOMPARE(prompts.messages.size(), 3);
        QCOMPARE(prompts.messages.last().title, QString("Unable to sign"));
        QCOMPARE(prompts.messages.last().text, QString("The document is not saved"));
        QVERIFY(!form->isVisible());
        QVERIFY(form->fileName().isEmpty());
    }

    void commandsOnTheCurrentTab()
    {
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        MainWindow w;
        // Without a tab the document commands do nothing.
        for (const char *name : {"actionSave", "actionSave_As", "actionPrint", "actionExport", "actionBreak",
                                 "actionCompress", "actionSetPassword", "actionDocument_Info"})
            w.findChild<QAction *>(name)->trigger();
        QVERIFY(files.requests.isEmpty());
        QCOMPARE(tabs(w)->count(), 0);

        w.actionNew();
        w.findChild<QAction *>("actionSave")->trigger(); // nothing to save, even never saved
        QVERIFY(files.requests.isEmpty());
        // Save As asks even for an unchanged document, unlike Save. The dialog is unanswered and
        // so cancelled, but the request is counted.
        w.findChild<QAction *>("actionSave_As")->trigger();
        QCOMPARE(files.requests.size(), 1);

        w.findChild<QAction *>("actionOpen")->trigger(); // cancelled: an empty tab stays
        QCOMPARE(tabs(w)->count(), 2);
        QCOMPARE(tabs(w)->tabText(1), QString("Untitled"));
        w.findChild<QToolButton *>("fromFileTB")->click();
        QCOMPARE(tabs(w)->count(), 3);
        // Emitted as the tab itself would do it, to show that the window listens to its tabs: code
        // 109 adds a tab and 101 leaves the count as it is.
        emit editor(w, 0)->signalAction(109);
        QCOMPARE(tabs(w)->count(), 4);
        emit editor(w, 0)->signalAction(101);
        QCOMPARE(tabs(w)->count(), 4);

        // Cleared so that the list below holds just the three dialogs, in the order they were
        // opened.
        prompts.dialogsRun.clear();
        w.findChild<QAction *>("actionAbout")->trigger();
        w.findChild<QAction *>("actionParameters")->trigger();
        w.findChild<QAction *>("actionSystemInformation")->trigger();
        QCOMPARE(prompts.dialogsRun,
                 QStringList({"OrvaneOCRAboutDialog", "ParametersDialog", "SysteminformationDialog"}));
    }

    // A double click in the action tree of an empty tab reaches the command its code names.
    void actionTreeReachesTheCommands_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("asked"); // the one dialog, message or file filter it leads to
        QTest::addColumn<int>("tabCount");
        using namespace actioncode;
        QTest::newRow("add pages") << AddPages << "QInputDialog" << 1;
        // Rows with two tabs are commands that make their new document before asking, and it stays
        // when the dialog is cancelled.
        QTest::newRow("merge PDFs") << MergePdfs << "NewDocAndAppendFilesDialog" << 2;
        QTest::newRow("merge files") << MergeFiles << "NewDocAndAppendFilesDialog" << 2;
        QTest::newRow("split") << SplitPdf << "Not enough pages to break" << 1;
        QTest::newRow("page numbers") << AddPageNumbers << "KolontitulyDialog" << 1;
        QTest::newRow("scanner") << NewFromScanner << "SaneCore::ScannerSelectDialog" << 2;
        // The expected text is one entry of the file dialog's filter list, which tells the export
        // kinds apart although they share a dialog.
        QTest::newRow("images") << ConvertImages << "Export TIFF (*.tiff)" << 1;
        QTest::newRow("PDF/A") << ConvertPdfA << "Export PDF/A-1a (*.pdf)" << 1;
        QTest::newRow("texts") << ConvertTexts << "Export Doc (*.docx)" << 1;
        QTest::newRow("password") << SetPassword << "Save the current document" << 1;
        QTest::newRow("sign") << Sign << QString::fromUtf8("Не установленны инструменты КриптоПро") << 1;
        QTest::newRow("compress") << Compress << "Not enough pages to compress" << 1;
    }
    void actionTreeReachesTheCommands()
    {
        QFETCH(uint, code);
        QFETCH(QString, asked);
        QFETCH(int, tabCount);
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        MainWindow w;
        // Points the search at a folder without the signing tool, so the "sign" row gets the same
        // warning on machines that have it installed.
        w.setCryptoToolDir(QDir::homePath());
        w.actionNew();
        PageWidget *panel = editor(w, 0)->pageWidget();
        const QAbstractItemModel *tree = panel->toolsTree()->model();
        QModelIndex action;
        // The tree has two levels, categories with actions below them. The action is found by its
        // code, so the case does not depend on its position or text.
        for (int c = 0; c < tree->rowCount(); ++c)
            for (int a = 0; a < tree->rowCount(tree->index(c, 0)); ++a)
                if (tree->index(a, 0, tree->index(c, 0)).data(ActionItem::ActionRole).toUInt() == code)
                    action = tree->index(a, 0, tree->index(c, 0));
        QVERIFY(action.isValid());
        // Runs the handler of a double click directly, so the panel needs no visible tree and no
        // mouse position.
        panel->doubleItemClickTreeView(action);

        // The three kinds of prompt are gathered in one list, because the expected text may be a
        // dialog class, a message or a single file filter.
        QStringList seen = prompts.dialogsRun;
        for (const prompt::Message &m : qAsConst(prompts.messages))
            seen << m.text;
        for (const filedialogs::Request &r : qAsConst(files.requests))
            seen += r.filter.split(QStringLiteral(";;"));
        QVERIFY2(seen.contains(asked), qPrintable(seen.join(" | ")));
        // Exactly one prompt in total, so a command that reaches the right dialog and then asks
        // something more also fails.
        QCOMPARE(prompts.dialogsRun.size() + prompts.messages.size() + files.requests.size(), 1);
        QCOMPARE(tabs(w)->count(), tabCount);
    }

    // The viewer's Open command names its cancelled tab differently from actionNewAndOpen(), which
    // leaves "Untitled" in the same mode.
    void openInViewerTitlesNewViewFile()
    {
        s->setLoadLevel(0);
        ScriptedFileDialogs files;
        MainWindow w;
        w.findChild<QAction *>("actionOpen")->trigger();
        QCOMPARE(tabs(w)->tabText(0), QString("New View File"));
    }

    void pageCacheDatabaseOpensOnFirstRun()
    {
        QDir(QDir::homePath() + "/.config/orvane-pdf").removeRecursively();
        // The default connection outlives a window, so an earlier case may have left it open on
        // the file just removed. Closing it makes the new window open the database again. The
        // argument false fetches the connection without opening it.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        MainWindow w;
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        QCOMPARE(db.driverName(), QString("QSQLITE"));
        QCOMPARE(db.databaseName(), QDir::homePath() + "/.config/orvane-pdf/orvane-pdf.sqlite");
        // Since the lookup above did not open the connection, only the window can have done so,
        // and it must also have created the missing folder.
        QVERIFY(db.isOpen());
    }

    void pageCacheRowsOfCrashedRunsGoAtStartUp()
    {
        // A run that crashed left its pages in the cache: the next start drops them and the
        // file gives the space back, before any document is opened.
        const QString dir = QDir::homePath() + "/.config/orvane-pdf";
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        QProcess child;
        child.start("true", QStringList());
        QVERIFY(child.waitForStarted() && child.waitForFinished());
        const QString path = dir + "/orvane-pdf.sqlite";
        {
            // A connection with a name of its own, so the default one stays free for the window.
            // The inner scope destroys this object and its query before removeDatabase(), which
            // needs the connection to be out of use.
            QSqlDatabase crashed = QSqlDatabase::addDatabase("QSQLITE", "crashed");
            crashed.setDatabaseName(path);
            QVERIFY(crashed.open());
            QSqlQuery query(crashed);
            QVERIFY(query.exec("CREATE TABLE Pages (pid integer, address TEXT, page integer, images BLOB, items BLOB)"));
            query.prepare("INSERT INTO Pages VALUES (?, 'x', ?, ?, '')");
            // Twenty rows of 100000 bytes put 2000000 bytes of pictures into the file, which
            // explains the lower limit checked after the scope.
            for (int page = 1; page <= 20; ++page) {
                query.addBindValue(child.processId());
                query.addBindValue(page);
                query.addBindValue(QByteArray(100000, 'p'));
                QVERIFY(query.exec());
            }
            crashed.close();
        }
        QSqlDatabase::removeDatabase("crashed");
        const qint64 before = QFileInfo(path).size();
        QVERIFY(before > 2000000);
        MainWindow w;
        QSqlQuery rows(QSqlDatabase::database());
        QVERIFY(rows.exec("SELECT count(*) FROM Pages") && rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
        // Deleting rows in SQLite leaves the freed pages inside the file. A size below a tenth of
        // the old one shows that the file was really shrunk as well.
        QVERIFY2(QFileInfo(path).size() < before / 10, qPrintable(QString::number(QFileInfo(path).size())));
    }

    void pageCacheThatCannotOpenIsToldOnce()
    {
        // A folder where the database file should be: SQLite cannot open it.
        QDir(QDir::homePath() + "/.config/orvane-pdf").removeRecursively();
        QDir().mkpath(QDir::homePath() + "/.config/orvane-pdf/orvane-pdf.sqlite");
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        ScriptedPrompts prompts;
        // Each window is destroyed at the end of its round. Both fail to open the database, but
        // only the first may say so.
        for (int i = 0; i < 2; ++i)
            MainWindow w;
        // Cleaned up before the checks, because a failed check leaves the function at once and the
        // folder would then block the database for the cases that follow.
        QDir(QDir::homePath() + "/.config/orvane-pdf").removeRecursively();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("Page cache"));
        QVERIFY(prompts.messages.first().text.contains("orvane-pdf.sqlite"));
        QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
    }

    void russianTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
        // Installed before the window is built, since that is when it takes its texts.
        QApplication::installTranslator(&translator);
        MainWindow w;
        // No events are processed between here and the checks, so they see the texts the window
        // was built with.
        QApplication::removeTranslator(&translator);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("ОРВАНЕ ПДФ Редактор"));
        QCOMPARE(w.findChild<QMenu *>("menuFile")->title(), QString::fromUtf8("Файл"));
        QCOMPARE(w.findChild<QAction *>("actionSave_As")->text(), QString::fromUtf8("Сохранить как..."));
        QCOMPARE(w.findChild<QToolButton *>("clearUsedFileListTB")->text(),
                 QString::fromUtf8("Очистить список последних файлов"));
        QCOMPARE(w.findChild<QToolBar *>("fileToolBar")->windowTitle(), QString::fromUtf8("Файл"));
    }

    void severalWindowsGetTheirOwnScannerDialog()
    {
        // A QPointer turns null when its object is deleted, so it can be tested after the window
        // has gone.
        QPointer<SaneCore::ScannerSelectDialog> first;
        {
            MainWindow w;
            first = SaneCore::ScannerSelectDialog::instance();
        }
        QVERIFY(!first); // deleted with its window
        MainWindow w;
        // The shared access function must hand out a live dialog for the new window and not the
        // one deleted with the old.
        QPointer<SaneCore::ScannerSelectDialog> second = SaneCore::ScannerSelectDialog::instance();
        QVERIFY(second);
        // Asking again within the same window returns the same dialog and does not make another.
        QCOMPARE(SaneCore::ScannerSelectDialog::instance(), second.data());
    }
};

// Makes a main() that runs the cases inside a QApplication. The class with Q_OBJECT is defined in
// this source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
