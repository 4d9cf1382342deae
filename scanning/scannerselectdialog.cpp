/*
 * Lists the scanners KSaneCore finds, keeps favourites and scan options in an ini file, and scans
 * with the favourite that is ticked. A search fills m_available; loadFavorites then matches the
 * stored favourites against it and parks those without a device in m_unseenFavorites, so that a
 * save writes them back. startScan and settingsScan open the device, log in if it refuses, and
 * hand over to scan, which sends the options and starts. Pages gather in m_images until
 * slotScanFinished closes the device and, on success, accepts the dialog. m_scanning,
 * m_stopRequested and the search flags decide what stopping, closing and showing the dialog do
 * meanwhile.
 */
#include "scanning/scannerselectdialog.h"

#include "core/prompt.h"
#include "scanning/passworddialog.h"
#include "scanning/scannersettingsdialog.h"
#include "ui_scannerselectdialog.h"

#include <KSaneCore/Option>

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>

namespace SaneCore {

namespace {

ScannerSelectDialog *g_instance = nullptr;

const char *const kPennant = ":/images/images/pennant.png";
const char *const kPennantOn = ":/images/images/pennant_on.png";
const char *const kChecked = ":/images/images/Checked Checkbox_100px.png";
const char *const kUnchecked = ":/images/images/Unchecked Checkbox_100px.png";

QIcon icon(const char *path)
{
    return QIcon(QString::fromLatin1(path));
}

// FlagRole means "is a favourite" on an item of m_available, but "is the active one" on an item of
// m_favorites. Icon and flag are set together here and in markFavorite, so they cannot disagree.
void markAvailable(QStandardItem *item, bool favourite)
{
    item->setIcon(icon(favourite ? kPennantOn : kPennant));
    item->setData(favourite, ScannerSelectDialog::FlagRole);
}

void markFavorite(QStandardItem *item, bool active)
{
    item->setIcon(icon(active ? kChecked : kUnchecked));
    item->setData(active, ScannerSelectDialog::FlagRole);
}

// The text is only what the user sees and may be changed by slotAddComment; the device name in
// NameRole is what ties the row to a scanner.
QStandardItem *newFavorite(const QString &text, const QString &name, bool active)
{
    auto *item = new QStandardItem(text);
    item->setData(name, ScannerSelectDialog::NameRole);
    markFavorite(item, active);
    return item;
}

// The options for a settings file that holds none; loadSettings uses them only then.
QMap<QString, QString> builtInOptions()
{
    QMap<QString, QString> map = ScannerSettingsDialog::internalOptions();
    const QMap<QString, QString> device{
        {QStringLiteral("br-x"), QStringLiteral("215.899994")},
        {QStringLiteral("br-y"), QStringLiteral("296.925995")},
        {QStringLiteral("brightness"), QStringLiteral("0")},
        {QStringLiteral("compression"), QStringLiteral("JPEG")},
        {QStringLiteral("contrast"), QStringLiteral("0")},
        {QStringLiteral("mode"), QStringLiteral("Color")},
        {QStringLiteral("resolution"), QStringLiteral("300")},
        {QStringLiteral("source"), QStringLiteral("Flatbed")},
        {QStringLiteral("tl-x"), QStringLiteral("0.000000")},
        {QStringLiteral("tl-y"), QStringLiteral("0.000000")},
    };
    // insert replaces an existing key, so a value from this table wins over the same key from
    // internalOptions.
    for (auto it = device.cbegin(); it != device.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// The settings file names the library's internal options "Sane::X"; this library calls them "KSane::X".
QString libraryOptionName(const QString &key)
{
    static const QString stored = QStringLiteral("Sane::");
    // "mode" has no prefix and comes back unchanged. So does a name that already begins with
    // "KSane::", because the prefix is looked for at the start only.
    return key.startsWith(stored) ? QStringLiteral("KSane::") + key.mid(stored.size()) : key;
}

// The text is read in the C locale, so "215.9" means the same whatever the user's language. Text
// that is no number is refused.
bool numberWithin(const KSaneCore::Option *option, const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return false;
    const QVariant min = option->minimumValue();
    const QVariant max = option->maximumValue();
    // A bound the option does not give is an invalid QVariant and sets no limit. Both bounds are
    // included: with a maximum of 300, "300" passes and "301" does not.
    return (!min.isValid() || value >= min.toDouble()) && (!max.isValid() || value <= max.toDouble());
}

// Looks for the exact text first and then for an equal number, so "300.0" matches an integer entry
// 300 although the texts differ.
bool listHolds(const KSaneCore::Option *option, const QString &text)
{
    bool isNumber = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &isNumber);
    // Some of the library's own lists keep only their shown values.
    QVariantList values = option->internalValueList();
    if (values.isEmpty())
        values = option->valueList();
    for (const QVariant &v : qAsConst(values)) {
        if (v.toString() == text)
            return true;
        if (isNumber && v.type() != QVariant::String && qFuzzyCompare(v.toDouble() + 1.0, number + 1.0))
            return true;
    }
    return false;
}

// Whether the device would take this text for the option as it stands.
bool optionAccepts(const KSaneCore::Option *option, const QString &text)
{
    switch (option->type()) {
    case KSaneCore::Option::TypeBool:
        // Only these two lower-case words pass; "1" or "True" is refused and the device keeps its
        // own setting.
        return text == QLatin1String("true") || text == QLatin1String("false");
    case KSaneCore::Option::TypeInteger:
    case KSaneCore::Option::TypeDouble:
        return numberWithin(option, text);
    case KSaneCore::Option::TypeValueList:
        return listHolds(option, text);
    case KSaneCore::Option::TypeString:
    case KSaneCore::Option::TypeGamma:
        // There is no range or list to test these against, so any text goes through to the
        // library.
        return true;
    default:
        return false;
    }
}

} // namespace

// Builds the dialog on the first call, without a parent, so no other widget deletes it. The
// destructor resets g_instance, and the next call then builds a new dialog.
ScannerSelectDialog *ScannerSelectDialog::instance()
{
    if (!g_instance)
        g_instance = new ScannerSelectDialog(nullptr);
    return g_instance;
}

QString ScannerSelectDialog::settingsPath()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config/orvane/scanner.ini"));
}

ScannerSelectDialog::ScannerSelectDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ScannerSelectDialog), m_available(new QStandardItemModel),
      m_favorites(new QStandardItemModel)
{
    ui->setupUi(this);

    setEnabled(false);
    ui->messageLabel->show();
    ui->stopScanTB->hide();

    // KSaneCore frees its device-search thread with its last interface, and a later interface then
    // uses the freed thread (a second main window builds a second dialog). One interface kept for
    // the life of the process keeps the thread alive, also when a dialog goes during a search.
    static Interface *const keeper = new Interface;
    Q_UNUSED(keeper)
    m_interface = new Interface(this);
    connect(m_interface, &Interface::availableDevices, this, &ScannerSelectDialog::slotAvailableDevices);
    connect(m_interface, &Interface::scanProgress, this, &ScannerSelectDialog::slotScanProgress);
    connect(m_interface, &Interface::scannedImageReady, this, &ScannerSelectDialog::slotImageReady);
    connect(m_interface, &Interface::scanFinished, this, &ScannerSelectDialog::slotScanFinished);
    connect(m_interface, &Interface::userMessage, this, &ScannerSelectDialog::slotUserMessage);

    connect(ui->btnReloadFavorites, &QPushButton::clicked, this, &ScannerSelectDialog::reloadDevices);
    connect(ui->btnClearFavorites, &QPushButton::clicked, this, &ScannerSelectDialog::clearFavoriteDevices);
    connect(ui->stopScanTB, &QToolButton::clicked, this, &ScannerSelectDialog::closeScan);
    connect(ui->btnScan, &QPushButton::clicked, this, &ScannerSelectDialog::startScan);
    connect(ui->btnScanSetup, &QPushButton::clicked, this, &ScannerSelectDialog::settingsScan);
    connect(ui->btnCancel, &QPushButton::clicked, this, &ScannerSelectDialog::closeDialog);
    connect(ui->availableScannersLV, &QListView::clicked, this,
            &ScannerSelectDialog::slotAvailableDevicesClicked);
    connect(ui->favoriteScannersLV, &QListView::clicked, this, &ScannerSelectDialog::slotFavoriteDevicesClicked);
    connect(ui->favoriteScannersLV, &QListView::customContextMenuRequested, this,
            &ScannerSelectDialog::slotCustomContextMenuRequested);

    // Until the first search ends, a save must not lose the favourites of the file.
    m_unseenFavorites = readStoredFavorites();
    // The signals are connected and the stored favourites read by now, so neither the result nor a
    // save during the search comes too early.
    startSearch();

    ui->availableScannersLV->setModel(m_available);
    ui->favoriteScannersLV->setModel(m_favorites);
    ui->progressBar->hide();
    ui->stopScanTB->hide();

    // Loads the scan options only; the favourite rows wait for loadFavorites, which needs the
    // found devices.
    loadSettings();
}

ScannerSelectDialog::~ScannerSelectDialog()
{
    qDebug() << "~ScannerSelectDialog()";
    // Must come before the models are deleted, because the favourites are read from the rows of
    // m_favorites.
    saveSettings();
    delete ui;
    ui = nullptr;
    // The views are gone with the form; the models are ours.
    delete m_available;
    delete m_favorites;
    // A later main window (tests build several) must get a live dialog, not a dangling one.
    if (g_instance == this)
        g_instance = nullptr;
}

// Zero until a search has delivered its list, and again from a reload until the next list arrives.
int ScannerSelectDialog::countAvailableDevices()
{
    return m_available->rowCount();
}

// Disables the whole dialog until slotAvailableDevices gets a list that is still wanted. The flags
// are set before the library is called, so the slot finds them right however soon the list comes.
void ScannerSelectDialog::startSearch()
{
    setEnabled(false);
    ui->messageLabel->show();
    m_searching = true;
    m_searchAbandoned = false;
    m_searchWanted = false;
    m_interface->reloadDevicesList(Interface::AllDevices);
}

void ScannerSelectDialog::reloadDevices()
{
    // The favourites go through the file: they are saved here, read back into m_unseenFavorites
    // below and turned into rows again by loadFavorites. Clearing the models first would save an
    // empty list.
    saveSettings();
    m_available->clear();
    m_favorites->clear();
    // Until the new list arrives, a save (at program exit, say) must not lose the favourites.
    m_unseenFavorites = readStoredFavorites();
    startSearch();
}

void ScannerSelectDialog::slotAvailableDevices(const QList<KSaneCore::DeviceInformation *> &list)
{
    m_searching = false;
    if (m_searchAbandoned) {
        // The user closed the dialog while this search ran; it may be stale by now.
        m_searchAbandoned = false;
        // The list is dropped and the dialog stays disabled; the next showEvent sees this flag and
        // starts a new search.
        m_searchWanted = true;
        return;
    }
    for (const DeviceInformation *device : list) {
        // Model "X100" with name "test:0" gives "X100 [test:0]". The two-argument arg() fills both
        // places in one pass, so a percent sign in the model name does no harm.
        auto *item = new QStandardItem(QStringLiteral("%0 [%1]").arg(device->model(), device->name()));
        item->setData(device->name(), NameRole);
        markAvailable(item, false);
        m_available->appendRow(item);
    }
    setEnabled(true);
    ui->messageLabel->hide();
    // Needs the complete m_available, since a favourite without a row there is treated as not
    // found. It also turns on the pennants, which are all off so far.
    loadFavorites();
}

// A click toggles the device between favourite and not. Taking it out also drops the user's
// comment, because a later click adds it again with the text of the available row.
void ScannerSelectDialog::slotAvailableDevicesClicked(const QModelIndex &index)
{
    QStandardItem *item = m_available->itemFromIndex(index);
    if (!item)
        return;
    const QString text = item->text();
    const QString name = item->data(NameRole).toString();
    if (item->data(FlagRole).toBool()) {
        // Runs from the last row up, because removeRow shifts the rows below it and a forward loop
        // would skip the next one.
        for (int row = m_favorites->rowCount() - 1; row >= 0; --row) {
            if (m_favorites->item(row)->data(NameRole).toString() == name)
                m_favorites->removeRow(row);
        }
        markAvailable(item, false);
    } else {
        markAvailable(item, true);
        // A new favourite starts inactive, so adding one never changes which scanner is used.
        m_favorites->appendRow(newFavorite(text, name, false));
    }
}

void ScannerSelectDialog::slotFavoriteDevicesClicked(const QModelIndex &index)
{
    QStandardItem *clicked = m_favorites->itemFromIndex(index);
    if (!clicked)
        return;
    // Read before the loop below clears every flag; otherwise a click on the active row could not
    // switch it off.
    const bool wasActive = clicked->data(FlagRole).toBool();
    for (int row = 0; row < m_favorites->rowCount(); ++row)
        markFavorite(m_favorites->item(row), false);
    // The tick of a favourite whose device is absent goes too, or that device would come back as a
    // second active one after a later search.
    for (StoredFavorite &unseen : m_unseenFavorites)
        unseen.uses = false;
    if (!wasActive)
        markFavorite(clicked, true);
}

// Forgets the absent favourites as well, so the next save writes an empty list; the scan options
// are kept.
void ScannerSelectDialog::clearFavoriteDevices()
{
    m_favorites->clear();
    m_unseenFavorites.clear();
    for (int row = 0; row < m_available->rowCount(); ++row)
        markAvailable(m_available->item(row), false);
}

// Compares the text stored under the given role, exactly, and returns the matches in row order.
// The items still belong to the model.
QList<QStandardItem *> ScannerSelectDialog::findItem(QStandardItemModel &model, const QString &text, int role)
{
    QList<QStandardItem *> found;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStandardItem *item = model.item(row);
        if (item && item->data(role).toString() == text)
            found.append(item);
    }
    return found;
}

void ScannerSelectDialog::slotCustomContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = ui->favoriteScannersLV->indexAt(pos);
    if (!index.isValid())
        return;
    // slotAddComment works on the current index, so the row under the mouse has to become current
    // before the menu opens.
    ui->favoriteScannersLV->setCurrentIndex(index);
    // popup returns at once, so the menu must outlive this method; it deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Add comment")), &QAction::triggered, this, &ScannerSelectDialog::slotAddComment);
    // The position comes in the coordinates of the view's viewport, not of the view itself.
    menu->popup(ui->favoriteScannersLV->viewport()->mapToGlobal(pos));
}

void ScannerSelectDialog::slotAddComment()
{
    QStandardItem *item = m_favorites->itemFromIndex(ui->favoriteScannersLV->currentIndex());
    if (!item)
        return;
    bool ok = false;
    const QString text = prompt::getText(this, tr("Add comment for scanner"), tr("Comment:"), QLineEdit::Normal,
                                         item->text(), &ok);
    // Cancel or an empty text keeps the old label. NameRole is untouched, so the row still finds
    // its scanner.
    if (ok && !text.isEmpty())
        item->setText(text);
}

// Gives the device name of the ticked row, or an empty string after telling the user, so callers
// just return. Should the file have ticked several rows, the last one counts.
QString ScannerSelectDialog::activeFavoriteName()
{
    QString name;
    for (int row = 0; row < m_favorites->rowCount(); ++row) {
        const QStandardItem *item = m_favorites->item(row);
        if (item->data(FlagRole).toBool())
            name = item->data(NameRole).toString();
    }
    if (name.isEmpty())
        prompt::information(this, tr("Information"), tr("Scanning device is not activated"));
    return name;
}

Interface::OpenStatus ScannerSelectDialog::openScan(const QString &name)
{
    return m_interface->openDevice(name);
}

// Asks again for as long as the device refuses the login. False means the user gave up; true only
// means that status is no longer OpeningDenied, so the caller must still test it for success.
bool ScannerSelectDialog::login(const QString &name, Interface::OpenStatus &status)
{
    while (status == Interface::OpeningDenied) {
        PasswordDialog dialog(this);
        if (prompt::exec(&dialog) != QDialog::Accepted)
            return false;
        status = m_interface->openRestrictedDevice(name, dialog.getUser(), dialog.getPassword());
    }
    return true;
}

// Expects the device to have been opened already, with status as the result of that; only a
// refused device is opened again here, through login.
void ScannerSelectDialog::scan(const QString &name, Interface::OpenStatus status)
{
    if (status == Interface::OpeningDenied) {
        if (!login(name, status) || status != Interface::OpeningSucceeded)
            return;
    } else if (status == Interface::OpeningFailed) {
        prompt::critical(this, tr("OpeningFailed"), tr("opening the scanner failed for unknown reasons"));
        return;
    } else if (status != Interface::OpeningSucceeded) {
        return;
    }
    // Pages and the stop request of an earlier scan must be gone before startScan, whose signals
    // add pages and read the flag.
    m_images.clear();
    m_stopRequested = false;
    setScanning(true);
    ui->progressBar->setValue(0);
    // Needs the open device, since the options are looked up in it, and must come before startScan
    // to have an effect on this scan.
    applyOptions();
    m_interface->startScan();
}

// Sends only the options this device has and whose values it would take. m_options itself stays as
// it is, so a value refused by one scanner is still there for another.
void ScannerSelectDialog::applyOptions()
{
    QMap<QString, QString> accepted;
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        const QString name = libraryOptionName(it.key());
        const KSaneCore::Option *option = m_interface->getOption(name);
        if (option && optionAccepts(option, it.value()))
            accepted.insert(name, it.value());
        else
            qDebug() << "scanner option left as the device has it:" << it.key() << it.value();
    }
    // The values go over in one call after all tests, so each test saw the device as it was before
    // any of them was set.
    m_interface->setOptionsMap(accepted);
}

void ScannerSelectDialog::startScan()
{
    const QString name = activeFavoriteName();
    if (name.isEmpty())
        return;
    scan(name, openScan(name));
}

// Opens the device before showing the settings. Its option map serves only to tell whether there
// is anything to set; the dialog is filled from m_options.
void ScannerSelectDialog::settingsScan()
{
    const QString name = activeFavoriteName();
    if (name.isEmpty())
        return;
    Interface::OpenStatus status = openScan(name);
    QMap<QString, QString> deviceMap;
    if (status == Interface::OpeningDenied) {
        if (!login(name, status))
            return;
        if (status == Interface::OpeningSucceeded)
            deviceMap = m_interface->getOptionsMap();
    } else if (status == Interface::OpeningSucceeded) {
        deviceMap = m_interface->getOptionsMap();
    } else if (status == Interface::OpeningFailed) {
        prompt::critical(this, tr("OpeningFailed"), tr("opening the scanner failed for unknown reasons"));
        return;
    }
    // Also reached when a login ended in something other than success, or with a status not
    // handled above, since the map is then still empty.
    if (deviceMap.isEmpty()) {
        prompt::warning(this, tr("Information"), tr("Settings are not available for this device"));
        // An open device would refuse every later open and search.
        m_interface->closeDevice();
        return;
    }
    ScannerSettingsDialog dialog(this);
    dialog.setValues(m_options);
    if (prompt::exec(&dialog) == QDialog::Accepted) {
        m_options = dialog.values();
        // The device is still open from above, so scan is told so instead of opening it a second
        // time.
        scan(name, Interface::OpeningSucceeded);
    } else {
        // No scan is running yet, so this closes the device at once.
        closeScan();
    }
}

void ScannerSelectDialog::closeScan()
{
    if (m_scanning) {
        // Closing the device under a running scan crashes the library: stop, and let the end of the
        // scan close it.
        m_stopRequested = true;
        m_interface->stopScan();
        return;
    }
    m_interface->closeDevice();
    setScanning(false);
}

void ScannerSelectDialog::closeDialog()
{
    m_interface->closeDevice();
    reject();
}

// Escape and QDialog::closeEvent both come through here, so one test keeps the dialog open until a
// running scan has ended.
void ScannerSelectDialog::reject()
{
    if (m_scanning)
        return;
    QDialog::reject();
}

// Switches the flag and the controls together. closeScan, reject and closeEvent go by the flag,
// while the hidden buttons keep a second scan from being started.
void ScannerSelectDialog::setScanning(bool scanning)
{
    m_scanning = scanning;
    ui->btnScan->setVisible(!scanning);
    ui->btnScanSetup->setVisible(!scanning);
    ui->btnCancel->setVisible(!scanning);
    ui->progressBar->setVisible(scanning);
    ui->stopScanTB->setVisible(scanning);
    // A reload would empty both lists and start a search while the device is open.
    ui->btnReloadFavorites->setEnabled(!scanning);
    ui->btnClearFavorites->setEnabled(!scanning);
}

void ScannerSelectDialog::slotScanProgress(int percent)
{
    if (percent > 0)
        ui->progressBar->setValue(percent);
    // Lets the bar repaint and a click on the stop button come through, so closeScan may run
    // inside this call.
    QCoreApplication::processEvents();
}

void ScannerSelectDialog::slotImageReady(const QImage &image)
{
    // Only this page is lost; the scan goes on and the pages before and after it are kept.
    if (image.isNull()) {
        prompt::critical(this, tr("Error"), tr("A scanned page could not be made into a picture and was left out."));
        return;
    }
    m_images.append(image);
}

void ScannerSelectDialog::slotScanFinished(KSaneCore::Interface::ScanStatus status, const QString &text)
{
    // Comes first so that the device is free however the scan ended, before the dialog is accepted
    // or a message waits for the user.
    m_interface->closeDevice();
    setScanning(false);
    // After a stop by the user the dialog stays open without a message. Pages already in m_images
    // stay there until scan empties the list.
    if (m_stopRequested) {
        m_stopRequested = false;
        return;
    }
    if (status == Interface::NoError || status == Interface::Information)
        accept();
    else if (status == Interface::ErrorGeneral)
        prompt::critical(this, tr("Error"), text);
}

// Leaves the device open, as closing it is the task of slotScanFinished. After a stop request the
// message is dropped and the controls keep their scanning state until then.
void ScannerSelectDialog::slotUserMessage(KSaneCore::Interface::ScanStatus status, const QString &text)
{
    // The library still owes its scanFinished, which closes the device.
    if (m_stopRequested)
        return;
    setScanning(false);
    if (status == Interface::NoError)
        accept();
    else if (status == Interface::ErrorGeneral)
        prompt::critical(this, tr("Error"), text);
    else if (status == Interface::Information)
        prompt::information(this, tr("Information"), text);
}

// Refuses to close during a scan but not during a search. The search is not ended: its list is
// thrown away on arrival, unless the dialog has been shown again by then.
void ScannerSelectDialog::closeEvent(QCloseEvent *event)
{
    if (m_scanning) {
        event->ignore();
        return;
    }
    // A search can take minutes on a network with a dead scanner: let the user go.
    if (m_searching)
        m_searchAbandoned = true;
    QDialog::closeEvent(event);
}

// If the dropped list has already come, a new search starts. The models need no clearing for it,
// since the abandoned search added no rows.
void ScannerSelectDialog::showEvent(QShowEvent *event)
{
    if (m_searching)
        m_searchAbandoned = false; // the running search is wanted again
    else if (m_searchWanted)
        startSearch();
    QDialog::showEvent(event);
}

// ---- settings file ----

void ScannerSelectDialog::loadSettings()
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    const int count = settings.beginReadArray(QStringLiteral("settings"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        m_options.insert(settings.value(QStringLiteral("key")).toString(),
                         settings.value(QStringLiteral("value")).toString());
    }
    settings.endArray();
    // The defaults are not merged in: a single stored option is enough to keep all of them out.
    if (m_options.isEmpty())
        m_options = builtInOptions();
}

QList<ScannerSelectDialog::StoredFavorite> ScannerSelectDialog::readStoredFavorites() const
{
    QList<StoredFavorite> stored;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    const int count = settings.beginReadArray(QStringLiteral("scanners"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // "scanner" is the label the user sees, "name" the device name and "uses" the tick. A
        // missing file has a count of 0 and gives an empty list.
        stored.append({settings.value(QStringLiteral("scanner")).toString(),
                       settings.value(QStringLiteral("name")).toString(),
                       settings.value(QStringLiteral("uses")).toBool()});
    }
    settings.endArray();
    return stored;
}

// Splits the stored favourites by whether their device was found. With A and B in the file and
// only A connected, A gets a row and a lit pennant, while B goes to m_unseenFavorites and is
// written back by the next save.
void ScannerSelectDialog::loadFavorites()
{
    m_favorites->clear();
    m_unseenFavorites.clear();
    for (const StoredFavorite &entry : readStoredFavorites()) {
        const QList<QStandardItem *> found = findItem(*m_available, entry.name, NameRole);
        if (found.isEmpty()) {
            m_unseenFavorites.append(entry);
            continue;
        }
        m_favorites->appendRow(newFavorite(entry.scanner, entry.name, entry.uses));
        markAvailable(found.first(), true);
    }
}

void ScannerSelectDialog::saveSettings()
{
    qDebug() << "saveSettings";
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // The old array is removed first, because writing two entries over three would leave the third
    // one's keys in the file.
    settings.remove(QStringLiteral("scanners"));
    settings.beginWriteArray(QStringLiteral("scanners"));
    int i = 0;
    // The counter is shared by both loops below, so the absent favourites continue the numbering
    // of the visible rows instead of overwriting them.
    const auto write = [&](const QString &scanner, const QString &name, bool uses) {
        settings.setArrayIndex(i++);
        settings.setValue(QStringLiteral("scanner"), scanner);
        settings.setValue(QStringLiteral("name"), name);
        settings.setValue(QStringLiteral("uses"), uses);
    };
    for (int row = 0; row < m_favorites->rowCount(); ++row) {
        const QStandardItem *item = m_favorites->item(row);
        write(item->text(), item->data(NameRole).toString(), item->data(FlagRole).toBool());
    }
    for (const StoredFavorite &unseen : qAsConst(m_unseenFavorites))
        write(unseen.scanner, unseen.name, unseen.uses);
    settings.endArray();

    settings.remove(QStringLiteral("settings"));
    settings.beginWriteArray(QStringLiteral("settings"));
    // The second array counts from 0 again.
    i = 0;
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        settings.setArrayIndex(i++);
        // Keys are stored as m_options holds them; libraryOptionName changes them only on the way
        // to the device.
        settings.setValue(QStringLiteral("key"), it.key());
        settings.setValue(QStringLiteral("value"), it.value());
    }
    settings.endArray();
    settings.sync();
}

} // namespace SaneCore
