/*
 * Collects the settings for a text extraction: pages, font, engine mode and languages. The
 * languages come from the *.traineddata files in a directory, and loadLanguages ticks those named
 * in the settings store; it runs at construction and again whenever the directory changes.
 * getSettings gathers the widgets' state into one struct, and the store is only read here, not
 * written.
 */
#include "operations/extracttextdialog.h"

#include "core/prompt.h"
#include "core/settingshandler.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Wraps a layout in a titled box; setLayout also moves the widgets in that layout under the box.
QGroupBox *group(QWidget *parent, const char *name, const QString &title, QLayout *content)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setLayout(content);
    return box;
}

} // namespace

const char *ExtractTextDialog::defaultLanguageDirectory()
{
    return "/opt/OrvanePDFKantoril/share/tessdata";
}

// An empty directory argument selects the default one. The language list is loaded before the
// constructor returns, so a missing directory is reported at that point.
ExtractTextDialog::ExtractTextDialog(QWidget *parent, const QString &languageDirectory)
    : QDialog(parent),
      m_languageDirectory(languageDirectory.isEmpty() ? QString::fromLatin1(defaultLanguageDirectory())
                                                      : languageDirectory)
{
    setObjectName(QStringLiteral("ExtractTextDialog"));
    setWindowTitle(tr("Extract Text"));
    resize(362, 543);

    m_allPageRB = new QRadioButton(tr("All Page"), this);
    m_allPageRB->setObjectName(QStringLiteral("allPageRB"));
    m_allPageRB->setChecked(true);
    m_rangeCB = new QComboBox(this);
    m_rangeCB->setObjectName(QStringLiteral("rangeCB"));
    m_rangePageRB = new QRadioButton(tr("Range page"), this);
    m_rangePageRB->setObjectName(QStringLiteral("rangePageRB"));
    m_rangeLE = new QLineEdit(this);
    m_rangeLE->setObjectName(QStringLiteral("rangeLE"));
    m_rangeLE->setToolTip(tr("Example: 1,3-9,48"));
    auto *formLayout = new QFormLayout;
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->addRow(m_allPageRB, m_rangeCB);
    formLayout->addRow(m_rangePageRB, m_rangeLE);
    auto *pageLayout = new QVBoxLayout;
    pageLayout->addLayout(formLayout);

    m_fontComboBox = new QFontComboBox(this);
    m_fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    auto *fontLayout = new QVBoxLayout;
    fontLayout->addWidget(m_fontComboBox);

    m_engineModeCB = new QComboBox(this);
    m_engineModeCB->setObjectName(QStringLiteral("engineModeCB"));
    auto *engineLayout = new QVBoxLayout;
    engineLayout->addWidget(m_engineModeCB);

    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    auto *languageLayout = new QVBoxLayout;
    languageLayout->addWidget(m_listView);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_5"));
    layout->addWidget(group(this, "groupBox", tr("Page"), pageLayout));
    layout->addWidget(group(this, "groupBox_2", tr("Font"), fontLayout));
    layout->addWidget(group(this, "groupBox_4", tr("Ocr Engine Mode"), engineLayout));
    layout->addWidget(group(this, "groupBox_3", tr("Languages"), languageLayout));
    layout->addWidget(buttonBox);

    m_rangeGroup = new QButtonGroup(this);
    m_rangeGroup->setExclusive(true);
    m_rangeGroup->addButton(m_allPageRB);
    m_rangeGroup->addButton(m_rangePageRB);
    // The order must match the states table in getSettings, which translates the index.
    m_rangeCB->addItems({tr("AllState"), tr("EvenState"), tr("NotEvenState")});
    // The position of an entry is the engine mode itself: loadLanguages and getSettings use the
    // index as the number, so reordering the entries would change the meaning of stored values.
    m_engineModeCB->addItems({tr("OEM_TESSERACT_ONLY"), tr("OEM_LSTM_ONLY"), tr("OEM_TESSERACT_LSTM_COMBINED"),
                              tr("OEM_DEFAULT"), tr("OEM_COUNT")});
    // Checking "All Page" above sent no click, so the initial enabled states are set directly.
    m_rangeCB->setEnabled(true);
    m_rangeLE->setEnabled(false);
    connect(m_allPageRB, &QRadioButton::clicked, this, &ExtractTextDialog::clickedRB);
    connect(m_rangePageRB, &QRadioButton::clicked, this, &ExtractTextDialog::clickedRB);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_rangeLE->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,()-]*")), m_rangeLE));

    m_languages = new QStandardItemModel(this);
    m_listView->setModel(m_languages);
    // Comes last because it needs the language model and a filled engine mode box, whose entry
    // count bounds the stored mode.
    loadLanguages();
}

// Reloading rebuilds the list from the store, so ticks the user has changed since the last load
// are lost, and the engine mode returns to the stored one.
void ExtractTextDialog::setLanguageDirectory(const QString &directory)
{
    m_languageDirectory = directory;
    loadLanguages();
}

void ExtractTextDialog::loadLanguages()
{
    // Cleared before the directory is checked, so a missing directory leaves an empty list and not
    // the entries of the previous one.
    m_languages->clear();
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    // An engine mode written by hand may be out of range; the list then keeps a valid entry.
    m_engineModeCB->setCurrentIndex(qBound(0, store->engineMode(), m_engineModeCB->count() - 1));
    const QDir dir(m_languageDirectory);
    if (!dir.exists()) {
        prompt::critical(nullptr, QObject::tr("Error open dir"),
                         QObject::tr("\"%1\" - catalog is not availablethe").arg(m_languageDirectory));
        return;
    }
    // The store keeps the names joined by plus signs, as in eng+deu. Splitting them lets whole
    // names be compared, so that eng does not also tick a longer name containing it.
    const QStringList stored = store->traineddata().split(QLatin1Char('+'));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // The base name ends at the first dot, so eng.traineddata is listed as eng.
        auto *item = new QStandardItem(file.baseName());
        item->setCheckable(true);
        // The text is what getSettings passes on as the language name, so the user may tick an
        // entry but not rename it.
        item->setEditable(false);
        item->setCheckState(stored.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        m_languages->appendRow(item);
    }
}

void ExtractTextDialog::clickedRB()
{
    const bool all = m_allPageRB->isChecked();
    m_rangeCB->setEnabled(all);
    m_rangeLE->setEnabled(!all);
}

void ExtractTextDialog::setRangeAll(bool all)
{
    (all ? m_allPageRB : m_rangePageRB)->setChecked(true);
    // Checking a button in code sends no click: the range widgets follow here.
    clickedRB();
}

// Takes a snapshot of the widgets and leaves them unchanged. Ticked languages are joined with plus
// signs in list order, the same form loadLanguages splits; with none ticked the string is empty.
ExtractTextSettings ExtractTextDialog::getSettings() const
{
    ExtractTextSettings settings;
    settings.font = m_fontComboBox->currentFont().family();
    QStringList checked;
    for (int row = 0; row < m_languages->rowCount(); ++row) {
        const QStandardItem *item = m_languages->item(row);
        if (item->checkState() == Qt::Checked)
            checked << item->text();
    }
    settings.languages = checked.join(QLatin1Char('+'));
    // The typed text is copied even while "All Page" is chosen; rangeState tells whether it
    // applies.
    settings.rangePage = m_rangeLE->text();
    static const int states[] = {AllState, EvenState, NotEvenState};
    // The "Range page" button overrides the combo box. Otherwise the index selects from the table,
    // with qBound turning -1, no current entry, into 0 and thus AllState.
    settings.rangeState = m_rangePageRB->isChecked() ? LimitedRangeState : states[qBound(0, m_rangeCB->currentIndex(), 2)];
    settings.engineMode = m_engineModeCB->currentIndex();
    return settings;
}
