/*
 * Builds the window in code, fills it with one report and its identifier, and saves the shown text
 * on request. The machine is read once, in the constructor. saveToolButton() writes the content of
 * the text field and takes no new reading, so the file matches what is on screen even if the
 * machine has changed since.
 */
#include "sysinfo/systeminformationdialog.h"

#include "core/atomicfile.h"
#include "core/filedialogs.h"
#include "core/prompt.h"
#include "sysinfo/systeminfo.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

SysteminformationDialog::SysteminformationDialog(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SysteminformationDialog"));
    resize(460, 357);
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/images/SystemInformation_100px.png"), QSize(), QIcon::Normal, QIcon::Off);
    setWindowIcon(icon);
    setWindowTitle(tr("System information"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(m_label);
    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    // Read-only matters for saving too, because saveToolButton() writes whatever this widget
    // holds.
    m_textEdit->setReadOnly(true);
    verticalLayout->addWidget(m_textEdit);
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The expanding spacer takes up the spare width and keeps both buttons at the right edge.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *savePushButton = new QPushButton(tr("Save"), this);
    savePushButton->setObjectName(QStringLiteral("savePushButton"));
    horizontalLayout->addWidget(savePushButton);
    auto *okPushButton = new QPushButton(tr("Ok"), this);
    okPushButton->setObjectName(QStringLiteral("okPushButton"));
    horizontalLayout->addWidget(okPushButton);
    verticalLayout->addLayout(horizontalLayout);
    // Connects only slots named in the form on_object_signal. Neither slot here has such a name,
    // so the explicit connect calls below are what make the buttons work.
    QMetaObject::connectSlotsByName(this);

    {
        // The block ends the life of SystemInfo and its collectors as soon as both texts are
        // taken; the dialog keeps only the strings in its widgets.
        const SystemInfo info;
        QByteArray id;
        m_textEdit->setPlainText(info.reportAndId(id));
        // Must follow reportAndId(), which fills id. The 20 bytes show as 40 hexadecimal digits.
        m_label->setText(tr("ID: ") + QString::fromLatin1(id.toHex()));
    }
    connect(okPushButton, &QPushButton::clicked, this, &SysteminformationDialog::okToolButton);
    connect(savePushButton, &QPushButton::clicked, this, &SysteminformationDialog::saveToolButton);
}

SysteminformationDialog::~SysteminformationDialog() = default;

void SysteminformationDialog::okToolButton()
{
    accept();
}

void SysteminformationDialog::saveToolButton()
{
    QString fileName = filedialogs::getSaveFileName(this, tr("Save report"), QDir::homePath(),
                                                    tr("Report Files (*.rpt)"));
    // An empty name ends the save quietly, without a message.
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    const QDir dir = info.absoluteDir();
    // Tested before the write so that a missing directory gets a message of its own; it is not
    // created.
    if (!dir.exists()) {
        prompt::critical(this, tr("Error open dir"), tr("\"%1\" - not exist").arg(dir.absolutePath()));
        return;
    }
    // Completes a name without a suffix: "a" and "a." both become "a.rpt", while "a.txt" stays as
    // typed. The directory checked above still holds, since only the end of the name changes.
    if (info.suffix().isEmpty())
        fileName += fileName.endsWith(QLatin1Char('.')) ? QStringLiteral("rpt") : QStringLiteral(".rpt");
    QString error;
    // error carries the cause from the writer into the message. The dialog stays open after a
    // failure, so the user can try another name.
    if (!writeFileAtomically(fileName, m_textEdit->toPlainText().toUtf8(), &error))
        prompt::critical(this, tr("Save report"),
                         tr("Cannot write file %1:\n%2.").arg(QDir::toNativeSeparators(fileName), error));
}
