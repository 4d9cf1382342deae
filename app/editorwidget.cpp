/*
 * Puts one document tab together and forwards the main window's commands to the view and the page
 * panel. The constructor creates the widgets, then connects them, then folds the side tab, because
 * each step uses pointers set by the step before. Opening passes through openDocument, whether the
 * name comes from the file dialog or from the caller, and a change of directory is written to the
 * view and the panel alike. The document's name, path and modified flag are read from the view, so
 * the tab keeps no copy that could differ.
 */
#include "app/editorwidget.h"

#include "core/filedialogs.h"
#include "core/pluginshandler.h"
#include "core/prompt.h"
#include "core/settingshandler.h"
#include "document/loaderpagewalk.h"
#include "view/newdocandappendfilesdialog.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "view/watermarkdialog.h"
#include "operations/extracttextdialog.h"
#include "operations/kolontitulydialog.h"
#include "scene/graphicsscene.h"

#include "tools/editobject.h"
#include "tools/settingsobject.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

EditorWidget::EditorWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    wireParts();
    // The side tab starts folded: index 0 is the current tab and its page counts as shown since
    // addTab, so this first call takes the hiding branch and leaves a width of 30.
    slotTabBarClicked(0);
    // Level 0 is what MainWindow::isViewer tests. The tool bar and the properties panel are
    // hidden, not left out, so their pointers and connections stay valid in this mode too.
    if (settings::SettingsHandler::instance()->loadLevel() == 0) {
        m_editObject->hide();
        m_settingsObject->hide();
        m_pageWidget->setEnabledEditMode(false);
    }
}

// The headers-and-footers dialog writes the profile file when it goes.
EditorWidget::~EditorWidget() { delete m_kolontitulyDialog; }

// Each widget and layout made here gets a parent, so Qt deletes them with the tab and the members
// that point to them need no delete.
void EditorWidget::buildForm()
{
    setObjectName(QStringLiteral("EditorWidget"));
    resize(991, 598);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addWidget(m_splitter);

    m_pageWidget = new PageWidget(m_splitter);
    m_pageWidget->setObjectName(QStringLiteral("pageWidget"));
    m_pageWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *frameScene = new QFrame(m_splitter);
    frameScene->setObjectName(QStringLiteral("frameScene"));
    frameScene->setFrameShape(QFrame::StyledPanel);
    frameScene->setFrameShadow(QFrame::Raised);
    frameScene->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *sceneLayout = new QVBoxLayout(frameScene);
    sceneLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_editObject = new EditObject(frameScene);
    m_editObject->setObjectName(QStringLiteral("editObject"));
    m_editObject->setFrameShape(QFrame::StyledPanel);
    m_editObject->setFrameShadow(QFrame::Raised);
    sceneLayout->addWidget(m_editObject);
    m_scene = new Scene(frameScene);
    m_scene->setObjectName(QStringLiteral("scene"));
    m_scene->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    sceneLayout->addWidget(m_scene);

    m_settingsTabWidget = new QTabWidget(m_splitter);
    m_settingsTabWidget->setObjectName(QStringLiteral("settingsTabWidget"));
    m_settingsTabWidget->setTabPosition(QTabWidget::East);
    m_settingsTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *properties = new QWidget(m_settingsTabWidget);
    properties->setObjectName(QStringLiteral("PropertiesObject"));
    auto *propertiesLayout = new QVBoxLayout(properties);
    propertiesLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_settingsObject = new SettingsObject(properties);
    m_settingsObject->setObjectName(QStringLiteral("settingsObject"));
    m_settingsObject->setFrameShape(QFrame::StyledPanel);
    m_settingsObject->setFrameShadow(QFrame::Raised);
    propertiesLayout->addWidget(m_settingsObject);
    m_settingsTabWidget->addTab(properties, QIcon(QStringLiteral(":/images/images/Settings_100px.png")),
                                tr("Properties"));

    // The parts were already created as children of the splitter; adding them again moves each to
    // the end, which fixes the order as panel, view, side tab. The saved splitter state lists
    // sizes by position, so another order here would give the stored widths to the wrong parts.
    m_splitter->addWidget(m_pageWidget);
    m_splitter->addWidget(frameScene);
    m_splitter->addWidget(m_settingsTabWidget);
}

void EditorWidget::wireParts()
{
    Scene *scene = m_scene;
    PageWidget *panel = m_pageWidget;
    EditObject *tools = m_editObject;
    SettingsObject *properties = m_settingsObject;
    connect(tools, &EditObject::signal_setEnabled, scene, &Scene::slot_setEnabled);
    connect(tools, &EditObject::signal_setEnabled, properties, &SettingsObject::slot_setEnabled);
    // These three go from signal to signal, so the main window's slots see this tab as sender().
    // MainWindow::senderEditor depends on that to find the tab whose title must change.
    connect(scene, &Scene::signalModified, this, &EditorWidget::signalModified);
    connect(scene, &Scene::signalFileOpen, this, &EditorWidget::signalFileOpen);
    connect(scene, &Scene::signalFileChange, this, &EditorWidget::signalFileChange);

    connect(scene, &Scene::signalLoadScene, tools, &EditObject::setScene);
    connect(scene, &Scene::signalCheckedCursor, tools, &EditObject::setCheckedCursor);
    connect(tools, &EditObject::signalCheckedCursorWidget, scene, &Scene::setCheckedCursorWidget);
    connect(scene, &Scene::signalItemSelected, properties, &SettingsObject::itemSelected);
    connect(scene, &Scene::signalLoadScene, properties, &SettingsObject::setScene);
    connect(scene, &Scene::signalSetCurrentPage, panel, &PageWidget::setCurrentPage);
    connect(scene, &Scene::signal_currentPage, panel, &PageWidget::slot_setCurrentPage);
    connect(scene, &Scene::signalClearPage, panel, &PageWidget::clearPage);
    // PageWidget::addPage is overloaded, and a plain member pointer would be ambiguous; qOverload
    // picks the one whose arguments match the signal.
    connect(scene, &Scene::signalAppendPage, panel, qOverload<qlonglong, QPixmap *, bool>(&PageWidget::addPage));
    connect(scene, &Scene::signalInstallSizePage, panel, &PageWidget::installSizePage);
    connect(scene, &Scene::signalNamePathChange, panel, &PageWidget::setNamePath);
    connect(scene, &Scene::signalSwapPage, panel, &PageWidget::swapModelItem);
    connect(scene, &Scene::signalResultSearch, panel, &PageWidget::resultSearch);

    // The way back, from the panel to the view. Several pairs run in both directions, such as
    // signalClearPage, so a slot that emitted its counterpart signal in answer would call the
    // other side again at once.
    connect(panel, &PageWidget::signalAppendPage, scene, qOverload<qlonglong, bool>(&Scene::addPage));
    connect(panel, &PageWidget::signalAppendImagePage, scene, &Scene::addImagePage);
    connect(panel, &PageWidget::signalAppendTextPage, scene, &Scene::addTextPage);
    connect(panel, &PageWidget::signalAppendJsonPage, scene, &Scene::addJsonPage);
    connect(panel, &PageWidget::signalAppendPdfPage, scene, &Scene::addPdfPage);
    connect(panel, &PageWidget::signalPagesAdded, scene, &Scene::pagesAdded);
    connect(panel, &PageWidget::signalDelPage, scene, &Scene::delPage);
    connect(panel, &PageWidget::signalDelAllPage, scene, &Scene::delAllPage);
    connect(panel, &PageWidget::signalLoadPage, scene, &Scene::loadScene);
    connect(panel, &PageWidget::signalClearPage, scene, &Scene::clearScene);
    connect(panel, &PageWidget::signalRotatePage, scene, &Scene::rotatePage);
    connect(panel, &PageWidget::signalMovingPage, scene, &Scene::movingPage);
    connect(panel, &PageWidget::signalSearch, scene, &Scene::search);
    connect(panel, &PageWidget::signalSelectSearch, scene, &Scene::selectSearch);
    connect(panel, &PageWidget::signal_pageCount, scene, &Scene::slot_updateMaxPageCount);
    connect(panel, &PageWidget::signal_currentPage, scene, &Scene::slot_currentPage);
    // Goes to the tab and not straight to the view: setNamePath stores the directory in both
    // parts. A change that starts in the view needs only the connection to the panel made above.
    connect(panel, &PageWidget::signalNamePathChange, this, &EditorWidget::setNamePath);
    // The main window acts on a code before the tool bar does.
    connect(panel, &PageWidget::signalAction, this, &EditorWidget::signalAction);
    // Slots run in the order they were connected, and the relay above calls the main window's slot
    // directly. This line must therefore stay after it, although the main window connects to the
    // tab only later.
    connect(panel, &PageWidget::signalAction, tools, &EditObject::slotAction);
    connect(m_settingsTabWidget, &QTabWidget::tabBarClicked, this, &EditorWidget::slotTabBarClicked);
}

QByteArray EditorWidget::saveSplitterState() const
{
    return m_splitter->saveState();
}

void EditorWidget::restoreSplitterState(const QByteArray &state)
{
    m_splitter->restoreState(state);
}

QString EditorWidget::getNameFile() const
{
    return m_scene->getNameFile();
}

QString EditorWidget::getNamePath() const
{
    return m_scene->getNamePath();
}

void EditorWidget::setNamePath(const QString &path)
{
    m_scene->setNamePath(path);
    m_pageWidget->setNamePath(path);
}

bool EditorWidget::isModified() const
{
    return m_scene->isModified();
}

void EditorWidget::setModified(bool modified)
{
    {
        // The view's own report names its file; the tab's title follows signalModified.
        const QSignalBlocker quiet(m_scene);
        m_scene->setModified(modified);
    }
    // Sent by the tab, not the view, so that the main window can tell from sender() which title
    // gets or loses its star.
    emit signalModified(modified);
}

QString EditorWidget::docInfo() const
{
    return m_scene->docInfo();
}

void EditorWidget::print()
{
    m_scene->printPreview();
}

void EditorWidget::scan()
{
    m_pageWidget->scan();
}

// Chooses the reader by the file name alone. The result goes back unchanged through setNameFile or
// open, and MainWindow::openFile closes the new tab when it is false.
bool EditorWidget::openDocument(const QString &name)
{
    // The document names itself once the file has opened; a file that does not open leaves
    // the open document, and its name, as they were.
    return isPdfFileName(name) ? m_scene->openPdfFile(name) : m_scene->openFile(name);
}

bool EditorWidget::setNameFile(const QString &name)
{
    // An empty name is only handed to the view as the document's name; no file is opened, so the
    // answer is false.
    if (name.isEmpty()) {
        m_scene->setNameFile(name);
        return false;
    }
    return openDocument(name);
}

bool EditorWidget::open()
{
    // The filters are split into single entries so that removeDuplicates can drop a plugin's
    // filter with exactly the same text as one already listed; they are joined again for the
    // dialog.
    QStringList entries = tr("PDF File (*.pdf);;ORVANE Files (*.orvane)").split(QStringLiteral(";;"));
    entries += PluginsHandler::instance()->getFiltersFile();
    entries.removeDuplicates();
    const QString name = filedialogs::getOpenFileName(this, tr("Open scene"), m_scene->getNamePath(),
                                                      entries.join(QStringLiteral(";;")));
    if (name.isEmpty())
        return true;
    if (!QFileInfo::exists(name)) {
        prompt::critical(this, tr("Error open file"), tr("\"%1\" - not exist").arg(name));
        return false;
    }
    // The tools are not told to drop the page here: a file that does not open leaves the page
    // on screen in their hands, and one that opens takes it from them (signalLoadScene).
    setNamePath(QFileInfo(name).absolutePath());
    return openDocument(name);
}

void EditorWidget::append()
{
    NewDocAndAppendFilesDialog dialog(QDir::homePath());
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.getFiles();
    for (const QString &entry : files) {
        // An entry is the path, the owner password and the user password, one per line. value()
        // gives an empty string for a missing part, so an entry of just "/tmp/a.pdf" yields that
        // path and two empty passwords.
        const QStringList parts = entry.split(QLatin1Char('\n'));
        const QString path = parts.value(0);
        LoaderPages *loader = loaderForFile(path);
        if (!loader)
            continue;
        // The passwords go to the loader before loadFile, because that call is given only the
        // path.
        loader->setOwnerPassword(parts.value(1));
        loader->setUserPassword(parts.value(2));
        m_pageWidget->loadFile(path);
    }
}

bool EditorWidget::watermarkAdd()
{
    WatermarkDialog dialog;
    prompt::exec(&dialog);
    return false;
}

void EditorWidget::slotTabBarClicked(int index)
{
    // A click beside the tabs reports -1, which cannot match while a tab exists. Only a click on
    // the current tab folds or unfolds it.
    if (index != m_settingsTabWidget->currentIndex())
        return;
    QWidget *page = m_settingsTabWidget->widget(index);
    // isHidden tells whether the page itself was hidden, even while the window is not on screen
    // yet. isVisible would be false during the constructor's call and would unfold the page
    // instead.
    if (page->isHidden()) {
        m_settingsTabWidget->setFixedWidth(450);
        page->show();
    } else {
        page->hide();
        // A fixed width sets minimum and maximum together, so the splitter handle cannot widen the
        // folded tab; 30 leaves room for little more than the tab strip on its right edge.
        m_settingsTabWidget->setFixedWidth(30);
    }
}
