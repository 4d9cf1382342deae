#include "app/editorwidget.h"

#include "core/filedialogs.h"
#include "core/prompt.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>

EditorWidget::EditorWidget(QWidget *parent) : QWidget(parent), m_splitter(new QSplitter(Qt::Horizontal, this))
{
    m_splitter->setObjectName(QStringLiteral("splitter"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_splitter);
    for (int i = 0; i < 3; ++i)
        m_splitter->addWidget(new QWidget(m_splitter));
}

EditorWidget::~EditorWidget() = default;

QByteArray EditorWidget::saveSplitterState() const
{
    return m_splitter->saveState();
}

void EditorWidget::restoreSplitterState(const QByteArray &state)
{
    m_splitter->restoreState(state);
}

void EditorWidget::setModified(bool modified)
{
    m_modified = modified;
    emit signalModified(modified);
}

void EditorWidget::setNameFile(const QString &name)
{
    m_nameFile = name;
    if (name.isEmpty())
        return;
    emit signalFileOpen(name);
    m_modified = false;
    emit signalFileChange(name);
}

void EditorWidget::open()
{
    const QString name = filedialogs::getOpenFileName(this, tr("Open scene"), m_namePath,
                                                      tr("PDF File (*.pdf);;ORVANE Files (*.orvane)"));
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(name)) {
        prompt::critical(this, tr("Error open file"), tr("\"%1\" - not exist").arg(name));
        return;
    }
    m_namePath = QFileInfo(name).absolutePath();
    setNameFile(name);
}

bool EditorWidget::save()
{
    if (m_nameFile.isEmpty())
        return saveTo(tr("ORVANE Files (*.orvane);;Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf)"));
    return notWritten(m_nameFile);
}

bool EditorWidget::saveAs()
{
    return saveTo(tr("Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf);;ORVANE Files (*.orvane)"));
}

bool EditorWidget::saveTo(const QString &filter)
{
    const QString name = filedialogs::getSaveFileName(this, tr("Save scene"), m_namePath, filter);
    if (name.isEmpty())
        return false;
    return notWritten(name);
}

bool EditorWidget::notWritten(const QString &name)
{
    // There is no document writer yet: say so, and keep the name and the modified flag, so
    // that nobody takes the work for saved.
    prompt::critical(this, tr("Save scene"), tr("\"%1\" - not saved: documents cannot be written yet").arg(name));
    return false;
}
