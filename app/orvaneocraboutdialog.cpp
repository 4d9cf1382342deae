/*
 * Builds the whole content of the about box in the constructor; nothing is refreshed afterwards.
 * The operating system reported by Qt and the build stamp pass through two static helpers that
 * turn them into display text and depend on no dialog state. The machine identifier is kept as raw
 * bytes for machineId() and shown as hexadecimal.
 */
#include "app/orvaneocraboutdialog.h"

#include "app/buildstamp.h"
#include "sysinfo/systeminfo.h"
#include "ui_orvaneocraboutdialog.h"

#include <QDateTime>
#include <QPushButton>
#include <QSysInfo>

OrvaneOCRAboutDialog::OrvaneOCRAboutDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::OrvaneOCRAboutDialog)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ui->labelOwl->setPixmap(QPixmap(QStringLiteral(":/images/images/icon.png"))
                                .scaled(196, 196, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const QPair<QString, QString> system =
        systemNameAndVersion(QSysInfo::productType(), QSysInfo::productVersion());

    {
        const SystemInfo info;
        info.reportAndId(m_id);
    }

    ui->label->setTextFormat(Qt::RichText);
    ui->label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    const QString text = QStringLiteral("<center>%1 ") + tr(" для ")
                         + QStringLiteral("%5 %6</center>\n\n<center>%2 (%3)</center>\n\n<center>%4 </center>\n")
                         + QStringLiteral("<center>") + tr("Built with Qt %1").arg(QLatin1String(QT_VERSION_STR))
                         + QStringLiteral("</center>\n");
    // All six values go into one arg() call, so a percent sign in one is not expanded by the next.
    // The Qt version's own %1 was already filled before the strings were joined. The system
    // strings are escaped because the label renders rich text.
    ui->label->setText(text.arg(QObject::tr("ORVANE PDF Kantoril"), QStringLiteral("1.1.12-12"),
                                buildDateText(QString::fromLatin1(buildStamp())),
                                tr("© OOO \"ORVANE Group\""), system.first.toHtmlEscaped(),
                                system.second.toHtmlEscaped()));

    ui->labelSI->setTextFormat(Qt::RichText);
    ui->labelSI->setTextInteractionFlags(Qt::TextBrowserInteraction);
    ui->labelSI->setText(tr("ID: ") + QString::fromLatin1(m_id.toHex()));
}

OrvaneOCRAboutDialog::~OrvaneOCRAboutDialog() = default;

// At most one trailing part is dropped for "redos": "7.3.4" gives "7.3", and "7.3" stays whole.
// For "astra" the text before the first underscore counts, so "1.7_x86-64" gives "1.7".
QPair<QString, QString> OrvaneOCRAboutDialog::systemNameAndVersion(const QString &productType,
                                                                   const QString &productVersion)
{
    if (productType == QLatin1String("redos")) {
        QStringList parts = productVersion.split(QLatin1Char('.'));
        if (parts.size() > 2)
            parts.removeLast();
        return {tr("RED OS"), parts.join(QLatin1Char('.'))};
    }
    if (productType == QLatin1String("astra"))
        return {tr("Astra Linux SE"), productVersion.section(QLatin1Char('_'), 0, 0)};
    if (productType == QLatin1String("altlinux"))
        return {tr("ALT Workstation"), productVersion};
    return {};
}

// The day is the one written in the stamp, with no conversion to local time. A stamp that cannot
// be parsed gives an empty string.
QString OrvaneOCRAboutDialog::buildDateText(const QString &stamp)
{
    return QDateTime::fromString(stamp, Qt::ISODate).date().toString(QStringLiteral("dd.MM.yyyy"));
}
