/*
 * Lists the PNG and JPG files of one folder tree, previews the current one and changes the files
 * on disk. A row carries its full path under PathRole, and the slots go back to the file through
 * it. showPreview sets the picture and m_previewPath together, so a save writes to the file the
 * picture came from. Background removal starts from the file and changes only the preview; the
 * file itself changes on a save. On acceptance the caller receives the preview, edited or not,
 * through getPixmap.
 */
#include "tools/addimagedialog.h"
#include "ui_addimagedialog.h"

#include "core/atomicfile.h"
#include "core/filedialogs.h"
#include "core/prompt.h"
#include "view/listview.h"
#include "scene/favouritepicture.h"
#include "scene/picturedata.h"
#include "tools/backgroundremoval.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressDialog>

namespace {

// A name in the folder that no file holds yet: "name.png", then "name (2).png" and so on.
QString freeTarget(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    const QFileInfo info(fileName);
    // The dot belongs to the suffix, so a name without one gets no trailing dot. Only the last
    // suffix is split off: "a.b.png" becomes "a.b (2).png".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
    return candidate;
}

// A missing file and an undecodable one both give a null pixmap, which the callers test before
// they touch the preview.
QPixmap readPicture(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QPixmap();
    const QImage image = picturedata::readFile(path);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

AddImageDialog::AddImageDialog(const QString &folder, QWidget *parent)
    : QDialog(parent), ui(new Ui::AddImageDialog), m_folder(folder)
{
    ui->setupUi(this);
    ui->label->setPixmap(QPixmap());
    // The picture is stretched to the label, so its own size must not drive the layout.
    ui->label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->label->setBackgroundRole(QPalette::Dark);
    ui->label->setScaledContents(true);
    ui->label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));

    // Creates missing parent folders too, so a picture can be copied in later even if the folder
    // did not exist.
    QDir().mkpath(m_folder);
    // Sub-folders are searched as well, but a row shows only the file name; equal names are told
    // apart by PathRole alone.
    QDirIterator it(m_folder, {QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        appendRow(it.next());

    ui->listView->setModel(&m_model);
    m_startDir = QDir::homePath();
    connect(ui->listView, &ListView::currentItemChanged, this, &AddImageDialog::slotCurrentChanged);
    connect(ui->label, &Label::colorDetected, this, &AddImageDialog::slotColorDetected);
}

AddImageDialog::~AddImageDialog()
{
    delete ui;
}

void AddImageDialog::installChooser()
{
    // The dialog lives only as long as this call, so the picture is handed out by value. A
    // cancelled dialog gives a null pixmap.
    favourites::setChooser([](const QString &folder) {
        AddImageDialog dialog(folder);
        if (prompt::exec(&dialog) != QDialog::Accepted)
            return QPixmap();
        return dialog.getPixmap();
    });
}

QPixmap AddImageDialog::getPixmap() const
{
    return ui->label->pixmap(Qt::ReturnByValue);
}

void AddImageDialog::appendRow(const QString &path)
{
    // Only the icon's pixels are decoded where the format allows it.
    QImageReader reader(path);
    // The size has to be set before the read to have an effect on decoding.
    reader.setScaledSize(QSize(32, 32));
    const QImage icon = picturedata::readChecked(reader);
    auto *item = new QStandardItem(QFileInfo(path).fileName());
    // Scaling again brings the icon to 32 by 32 whatever size the reader delivered. An unreadable
    // file still gets a row, without an icon, so it can be deleted from here.
    if (!icon.isNull())
        item->setData(QPixmap::fromImage(icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation)),
                      Qt::DecorationRole);
    item->setData(path, PathRole);
    item->setEditable(false);
    m_model.appendRow(item);
}

// Writes to path only when a row is current; otherwise the caller's string keeps its value.
QPixmap AddImageDialog::currentPicture(QString *path) const
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return QPixmap();
    *path = current.data(PathRole).toString();
    return readPicture(*path);
}

void AddImageDialog::showPreview(const QPixmap &picture, const QString &path)
{
    ui->label->setPixmap(picture);
    m_previewPath = path;
}

void AddImageDialog::slotCurrentChanged(QModelIndex current, QModelIndex)
{
    if (!current.isValid() || !qobject_cast<QStandardItemModel *>(ui->listView->model()))
        return;
    const QString path = current.data(PathRole).toString();
    // If the new file cannot be read, the old picture and the old path both stay, so they still
    // belong together.
    const QPixmap picture = readPicture(path);
    if (!picture.isNull())
        showPreview(picture, path);
}

void AddImageDialog::on_addFavoritesImagesTB_clicked()
{
    const QString file =
        filedialogs::getOpenFileName(nullptr, tr("Open Pixmap"), m_startDir, tr("Images (*.png *.jpg)"));
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    m_startDir = info.absolutePath();
    // A name already in the folder gets a free one rather than being dropped.
    const QString target = freeTarget(m_folder, info.fileName());
    // QFile::copy refuses to overwrite an existing file, and the row is added only after the copy
    // succeeded.
    if (info.exists() && QFile::copy(file, target))
        appendRow(target);
}

void AddImageDialog::on_delFavoritesImagesTB_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (current.isValid()) {
        // The path is copied out first because removeRow invalidates the index it is read from.
        const QString path = current.data(PathRole).toString();
        QFile::remove(path);
        if (path == m_previewPath)
            m_previewPath.clear(); // a save must not bring the deleted file back
        m_model.removeRow(current.row());
    }
    // With no row left to be current, the preview is emptied, which also leaves a save nothing to
    // write.
    if (!ui->listView->currentIndex().isValid())
        showPreview(QPixmap(), QString());
}

void AddImageDialog::on_clearFavoritesImagesTB_clicked()
{
    // Deletes the listed files from disk, those in sub-folders included. The paths exist only in
    // the model, so this loop must run before the model is cleared.
    for (int row = 0; row < m_model.rowCount(); ++row)
        QFile::remove(m_model.index(row, 0).data(PathRole).toString());
    m_model.clear();
    showPreview(QPixmap(), QString());
}

void AddImageDialog::on_saveTB_clicked()
{
    const QPixmap picture = getPixmap();
    if (!ui->listView->currentIndex().isValid() || picture.isNull() || m_previewPath.isEmpty())
        return;
    // The PNG is encoded in memory first, so a failed encoding never reaches the file on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!picture.toImage().convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 100))
        error = tr("The picture could not be encoded.");
    else if (!writeFileAtomically(m_previewPath, bytes, &error) && error.isEmpty())
        error = tr("Unknown error");
    if (!error.isEmpty())
        prompt::warning(this, tr("Save"),
                        tr("Cannot write file %1:\n%2.").arg(QDir::toNativeSeparators(m_previewPath), error));
}

// Yes removes the dominant border colour at once. Any other answer leaves the button checked, and
// slotColorDetected does the work when a colour is picked.
void AddImageDialog::on_opasityTB_toggled(bool checked)
{
    if (!checked) {
        ui->label->setCursor(Qt::ArrowCursor);
        return;
    }
    if (prompt::question(this, tr("Внимание"), tr("Cделать фон прозрачным?"), QMessageBox::No | QMessageBox::Yes)
        != QMessageBox::Yes) {
        // The user picks the colour on the preview.
        ui->label->setCursor(Qt::CrossCursor);
        return;
    }
    QString path;
    const QPixmap picture = currentPicture(&path);
    if (!picture.isNull())
        removeBackground(background::dominantBorderColor(picture.toImage()), picture, path);
}

void AddImageDialog::slotColorDetected(QColor basecolor)
{
    // A colour picked on the preview counts only while the button is checked.
    if (!ui->opasityTB->isChecked())
        return;
    QString path;
    // Always from the file, so removals do not pile up until the result is saved.
    const QPixmap picture = currentPicture(&path);
    if (!picture.isNull())
        removeBackground(basecolor, picture, path);
}

void AddImageDialog::removeBackground(const QColor &basecolor, const QPixmap &picture, const QString &path)
{
    // The order must match qualityAt, which receives the index of the choice: "Good" is index 1
    // and gives 16 steps with a spread of 5.
    const QStringList qualities{tr("Excellent"), tr("Good"), tr("Average"), tr("Bad")};
    bool ok = false;
    const QString choice = prompt::getItem(this, tr("Background Removal"),
                                           tr("Quality (affects the speed of the function):"), qualities, 0,
                                           false, &ok);
    if (!ok || choice.isEmpty())
        return;
    const QSet<QRgb> colors = background::removalSet(basecolor, background::qualityAt(qualities.indexOf(choice)));
    // clearRow reads the pixels as 32-bit ARGB values, so the conversion has to come first.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);

    QProgressDialog progress(tr("Processing image..."), tr("Cancel"), 0, image.height(), this);
    // The loop below processes events; window modality keeps the user from operating this dialog
    // in the meantime.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setWindowTitle(tr("Processing"));
    progress.setValue(0);
    for (int y = 0; y < image.height(); ++y) {
        progress.setValue(y);
        // Cancelling keeps the rows already done: stopped at y = 40, the preview shows rows 0 to
        // 39 cleared and the rest as read.
        if (progress.wasCanceled())
            break;
        background::clearRow(image, y, colors);
        QCoreApplication::processEvents();
    }
    showPreview(QPixmap::fromImage(image), path);
    // Unchecking runs on_opasityTB_toggled(false), which restores the arrow cursor.
    ui->opasityTB->setChecked(false);
    progress.close();
}
