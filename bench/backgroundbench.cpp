// Times the background removal of the favourites on a generated picture (default 2000 x 2000,
// "Excellent"): building the colour set, the pass over the pixels, and the whole dialog flow
// with its progress dialog. Usage: background-bench [SIDE] [QUALITY-INDEX 0..3]
#include "core/prompt.h"
#include "tools/addimagedialog.h"
#include "tools/backgroundremoval.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

namespace {

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Answers the dialog's two questions: automatic colour, then the quality asked for.
class Answers : public prompt::Handler {
public:
    explicit Answers(QString quality) : m_quality(std::move(quality)) {}
    QMessageBox::StandardButton message(QWidget *, const prompt::Message &, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    QString text(QWidget *, const QString &, const QString &, QLineEdit::EchoMode, const QString &, bool *ok) override
    {
        *ok = false;
        return QString();
    }
    int exec(QDialog *) override { return 0; }
    QString item(QWidget *, const QString &, const QString &, const QStringList &, int, bool, bool *ok) override
    {
        *ok = true;
        return m_quality;
    }
    QColor color(const QColor &, QWidget *, const QString &) override { return QColor(); }

private:
    QString m_quality;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int side = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    const int qualityIndex = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const QStringList names{QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Average"),
                            QStringLiteral("Bad")};
    QTextStream out(stdout);

    // A white page with a grey-white gradient band and a red stamp in the middle.
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            if (x > side / 4 && x < 3 * side / 4 && y > side / 4 && y < 3 * side / 4)
                row[x] = qRgb(200, 20, 20);
            else if (y < side / 8)
                row[x] = qRgb(235 + x % 20, 235 + x % 20, 235 + y % 20);
        }
    }

    const background::Quality quality = background::qualityAt(qualityIndex);
    QElapsedTimer timer;
    timer.start();
    const QSet<QRgb> colors = background::removalSet(Qt::white, quality);
    const double setMs = ms(timer);
    QImage image = picture;
    timer.restart();
    for (int y = 0; y < image.height(); ++y)
        background::clearRow(image, y, colors);
    const double passMs = ms(timer);

    // For comparison: a search of the candidate list for every pixel, timed on a few rows of
    // the white part and scaled to the whole picture.
    const QVector<QRgb> candidates = background::candidateColors(Qt::white, quality);
    const int sampleRows = 4;
    QImage sample = picture.copy(0, side - sampleRows, side, sampleRows);
    timer.restart();
    int found = 0;
    for (int y = 0; y < sampleRows; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(sample.constScanLine(y));
        for (int x = 0; x < side; ++x)
            found += candidates.contains(row[x]) ? 1 : 0;
    }
    const double linearMs = ms(timer) * side / sampleRows;

    // The whole flow as the user runs it: progress dialog, events after every row.
    QTemporaryDir dir;
    picture.save(dir.filePath(QStringLiteral("stamp.png")), "PNG");
    Answers answers(names.value(qualityIndex));
    prompt::setHandler(&answers);
    AddImageDialog dialog(dir.path());
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    list->setCurrentIndex(list->model()->index(0, 0));
    timer.restart();
    dialog.findChild<QToolButton *>(QStringLiteral("opasityTB"))->click();
    const double flowMs = ms(timer);
    prompt::setHandler(nullptr);

    out << "picture " << side << " x " << side << ", quality " << names.value(qualityIndex) << ", "
        << colors.size() << " colours\n"
        << "colour set: " << setMs << " ms\n"
        << "pass over the pixels: " << passMs << " ms\n"
        << "same pass searching the list (estimated from " << sampleRows << " rows, " << found
        << " matches): " << linearMs << " ms\n"
        << "dialog flow (file read, dominant colour, progress, preview): " << flowMs << " ms\n";
    return 0;
}
