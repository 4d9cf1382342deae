// Measures how faithfully pages look against Poppler's own rendering, word by word: each word's
// box is cut from both pictures, lightly blurred, and compared by normalised cross-correlation;
// a word is faithful at 0.7 or above. Modes:
//   view     the page as the document view shows it (background and items, real reader and scene)
//   export   the document exported to PDF by the view, rendered by pdftoppm
//   control  Poppler's 300-dpi rendering scaled as the view scales its background (must be 100%)
//   against  the same pages of another PDF (a rewrite by another tool, say), rendered by pdftoppm
// The export (or the other PDF) is compared at the view's size and again at the output's
// resolution (--dpi, 300 by default; 0 leaves it out), where the pixels outside the words (rules,
// figures, formulas) are compared too: the share of them that differ by more than a quarter of
// the grey scale from Poppler's rendering of the original at that resolution.
// Usage: fidelity-bench [--view|--export|--control|--against OTHER.pdf] [--dpi N] [--dump DIR] FILE.pdf
//        [FIRST-LAST]
// Without a mode both view and export are measured in one run.
#include "core/processrunner.h"
#include "document/kolontitulytext.h"
#include "view/scene.h"
#include "pdfreader/pdfwordboxes.h"
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QPainter>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kFaithful = 0.7;

using Word = PdfWordBoxes::Word;

// Grey levels, lightly blurred (a 3x3 binomial kernel) so that a half-pixel shift of the
// same glyphs does not count as a difference.
QImage blurredGrey(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; ++y) {
        const uchar *rows[3] = {grey.constScanLine(std::max(0, y - 1)), grey.constScanLine(y),
                                grey.constScanLine(std::min(h - 1, y + 1))};
        uchar *target = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int l = std::max(0, x - 1);
            const int r = std::min(w - 1, x + 1);
            int sum = 0;
            for (int k = 0; k < 3; ++k) {
                const int weight = k == 1 ? 2 : 1;
                sum += weight * (rows[k][l] + 2 * rows[k][x] + rows[k][r]);
            }
            target[x] = uchar((sum + 8) / 16);
        }
    }
    return out;
}

// Normalised cross-correlation of one rectangle of two blurred pictures of the same size.
// Two flat patches agree when their levels do; a flat patch never matches a drawn one.
double correlation(const QImage &a, const QImage &b, const QRect &r, const QPoint &shift = QPoint())
{
    const double n = double(r.width()) * r.height();
    double sa = 0, sb = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y + shift.y()) + shift.x();
        for (int x = r.left(); x <= r.right(); ++x) {
            sa += pa[x];
            sb += pb[x];
        }
    }
    const double ma = sa / n;
    const double mb = sb / n;
    double ab = 0, aa = 0, bb = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y + shift.y()) + shift.x();
        for (int x = r.left(); x <= r.right(); ++x) {
            const double da = pa[x] - ma;
            const double db = pb[x] - mb;
            ab += da * db;
            aa += da * da;
            bb += db * db;
        }
    }
    const double flat = 4.0 * n; // a standard deviation of two grey levels
    if (aa < flat && bb < flat)
        return std::fabs(ma - mb) < 16 ? 1.0 : 0.0;
    if (aa < flat || bb < flat)
        return 0.0;
    return ab / std::sqrt(aa * bb);
}

ProcessOptions slowTool()
{
    ProcessOptions options;
    options.timeoutMs = 300000;
    return options;
}

// One page of a PDF as pdftoppm draws it, at exactly the given size, or at the given dpi.
QImage popplerPage(const QString &pdf, int page, const QSize &size, const QDir &work, int dpi = 0)
{
    const QString prefix = work.filePath(QStringLiteral("poppler"));
    QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                     QStringLiteral("-singlefile"), QStringLiteral("-png")};
    if (dpi > 0)
        args << QStringLiteral("-r") << QString::number(dpi);
    else
        args << QStringLiteral("-scale-to-x") << QString::number(size.width()) << QStringLiteral("-scale-to-y")
             << QString::number(size.height());
    args << pdf << prefix;
    QFile::remove(prefix + QStringLiteral(".png"));
    if (!runProcess(QStringLiteral("pdftoppm"), args, slowTool()).ok())
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// The page on screen drawn into a picture the way the view draws it at 100%.
QImage viewPage(GraphicsScene *scene)
{
    const QRectF rect = scene->sceneRect();
    QImage picture(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    scene->render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
    return picture;
}

// For a word that is not faithful: whether the same picture lies a few pixels away (an
// offset rather than a wrong face), and how far.
constexpr int kSearch = 4;
struct Offset {
    bool found = false;
    QPoint shift;
};
Offset nearestMatch(const QImage &a, const QImage &b, const QRect &box)
{
    Offset best;
    double bestScore = kFaithful;
    for (int dy = -kSearch; dy <= kSearch; ++dy)
        for (int dx = -kSearch; dx <= kSearch; ++dx) {
            if (!b.rect().contains(box.translated(dx, dy)))
                continue;
            const double score = correlation(a, b, box, QPoint(dx, dy));
            if (score >= bestScore)
                bestScore = score, best = {true, QPoint(dx, dy)};
        }
    return best;
}

struct FontScore {
    int words = 0;
    int unfaithful = 0;
    int offsetOnly = 0; // unfaithful words that match within a few pixels
    QVector<int> dy, dx; // their shifts
    struct Sample {
        double score;
        int page;
        QString text;
    };
    QList<Sample> worst; // the lowest few
};

int median(QVector<int> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Pixels outside the words' boxes, and how many of them differ by more than kFigureDifference.
constexpr int kFigureDifference = 64;
struct FigureScore {
    qint64 pixels = 0;
    qint64 differing = 0;
};

// Compares the pixels of two blurred pictures of one size outside the words' boxes.
FigureScore figureScore(const QImage &a, const QImage &b, const QList<Word> &words, const QSizeF &pagePoints)
{
    FigureScore score;
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return score;
    QImage outside(a.size(), QImage::Format_Grayscale8);
    outside.fill(255);
    {
        QPainter painter(&outside);
        painter.scale(a.width() / pagePoints.width(), a.height() / pagePoints.height());
        for (const Word &word : words)
            painter.fillRect(word.box.adjusted(-1, -1, 1, 1), Qt::black);
    }
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        const uchar *po = outside.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // Paper on both sides tells nothing: only pixels inked in either count.
            if (!po[x] || (pa[x] > 250 && pb[x] > 250))
                continue;
            ++score.pixels;
            score.differing += std::abs(int(pa[x]) - int(pb[x])) > kFigureDifference;
        }
    }
    return score;
}

struct Tally {
    explicit Tally(const QString &name) : mode(name) {}
    QString mode;
    int words = 0;
    int faithful = 0;
    int moved = 0; // unfaithful, but the same within a few pixels
    QMap<QString, FontScore> fonts;
    FigureScore figures;
    bool withFigures = false;

    // Scores the page's words on both pictures; answers the page's faithful count.
    int add(const QList<Word> &words, const QImage &reference, const QImage &candidate, const QSizeF &pagePoints,
            int page)
    {
        if (reference.isNull())
            return -1;
        // A page the candidate lacks shows none of its words.
        QImage blank(reference.size(), QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        const QImage a = blurredGrey(reference);
        const QImage b = blurredGrey(candidate.isNull() ? blank
                                     : candidate.size() == reference.size()
                                         ? candidate
                                         : candidate.scaled(reference.size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
        const double sx = reference.width() / pagePoints.width();
        const double sy = reference.height() / pagePoints.height();
        const QRect bounds = a.rect();
        int good = 0;
        for (const Word &word : words) {
            const QRect box = QRect(QPoint(int(std::floor(word.box.left() * sx)) - 1,
                                           int(std::floor(word.box.top() * sy)) - 1),
                                    QPoint(int(std::ceil(word.box.right() * sx)) + 1,
                                           int(std::ceil(word.box.bottom() * sy)) + 1))
                                  .intersected(bounds);
            if (box.width() < 3 || box.height() < 3)
                continue; // off the page: nobody shows it
            const double score = correlation(a, b, box);
            ++this->words;
            FontScore &font = fonts[word.font];
            ++font.words;
            if (score >= kFaithful) {
                ++good;
                continue;
            }
            ++font.unfaithful;
            const Offset offset = nearestMatch(a, b, box);
            if (offset.found) {
                ++moved;
                ++font.offsetOnly;
                font.dx << offset.shift.x();
                font.dy << offset.shift.y();
            }
            font.worst.append({score, page, word.text});
            std::sort(font.worst.begin(), font.worst.end(),
                      [](const FontScore::Sample &l, const FontScore::Sample &r) { return l.score < r.score; });
            if (font.worst.size() > 3)
                font.worst.removeLast();
        }
        faithful += good;
        if (withFigures) {
            const FigureScore page = figureScore(a, b, words, pagePoints);
            figures.pixels += page.pixels;
            figures.differing += page.differing;
        }
        return good;
    }

    void print(QTextStream &out) const
    {
        out << mode << " total: " << faithful << " of " << words << " words faithful ("
            << QString::number(words ? 100.0 * faithful / words : 100.0, 'f', 1) << "%); " << moved
            << " more only moved by up to " << kSearch << " px ("
            << QString::number(words ? 100.0 * (faithful + moved) / words : 100.0, 'f', 1) << "% in all)\n";
        if (withFigures)
            out << mode << " inked pixels outside words: " << figures.pixels << ", differing by more than "
                << kFigureDifference << ": " << figures.differing << " ("
                << QString::number(figures.pixels ? 100.0 * double(figures.differing) / double(figures.pixels) : 0.0,
                                   'f', 2)
                << "%)\n";
        QList<QPair<QString, FontScore>> rows;
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            if (it.value().unfaithful > 0)
                rows.append({it.key(), it.value()});
        std::sort(rows.begin(), rows.end(), [](const auto &l, const auto &r) {
            return l.second.unfaithful > r.second.unfaithful;
        });
        if (!rows.isEmpty())
            out << mode << " fonts with the most unfaithful words:\n";
        for (int i = 0; i < rows.size() && i < 10; ++i) {
            const FontScore &f = rows.at(i).second;
            out << "  " << f.unfaithful << " of " << f.words << "  " << rows.at(i).first;
            if (f.offsetOnly)
                out << "  (" << f.offsetOnly << " only moved, by " << median(f.dx) << "," << median(f.dy) << " px)";
            out << "  e.g.";
            for (const FontScore::Sample &s : f.worst)
                out << " p" << s.page << " \"" << s.text << "\" " << QString::number(s.score, 'f', 2);
            out << "\n";
        }
    }
};

QString percent(int good, int all)
{
    return QString::number(all ? 100.0 * good / all : 100.0, 'f', 1) + QLatin1Char('%');
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    bool view = true, exported = true, control = false;
    int dpi = 300;
    QString dumpDir, other;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--view"))
            exported = false;
        else if (option == QLatin1String("--export"))
            view = false;
        else if (option == QLatin1String("--control"))
            view = exported = false, control = true;
        else if (option == QLatin1String("--against") && !args.isEmpty())
            view = false, other = args.takeFirst();
        else if (option == QLatin1String("--dpi") && !args.isEmpty())
            dpi = std::clamp(args.takeFirst().toInt(), 0, 1200);
        else if (option == QLatin1String("--dump") && !args.isEmpty())
            dumpDir = args.takeFirst();
        else
            args.clear();
    }
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: fidelity-bench [--view|--export|--control|--against OTHER.pdf] [--dpi N] [--dump DIR] "
               "FILE.pdf [FIRST-LAST]\n";
        return 2;
    }
    const QString file = args.at(0);

    // The page cache in a file of its own, as the main window opens it.
    QTemporaryDir work;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(work.filePath(QStringLiteral("cache.sqlite")));
    if (!work.isValid() || !db.open()) {
        err << "cannot open the page cache\n";
        return 1;
    }
    const QDir dir(work.path());

    // The reader installs Poppler's global parameters that the word list below relies on.
    const auto owned = std::make_unique<XpdfParser>(file, QString(), QString());
    XpdfParser *reader = owned.get();
    if (!reader->isOk()) {
        err << "cannot open " << file << Qt::endl;
        return 1;
    }
    const int count = reader->getNumPages();
    QList<int> pages;
    if (args.size() == 2) {
        const QSet<int> named = parsePageRange(args.at(1), count);
        pages = QList<int>(named.begin(), named.end());
        std::sort(pages.begin(), pages.end());
    } else {
        for (int p = 1; p <= count; ++p)
            pages << p;
    }
    if (pages.isEmpty()) {
        err << "no pages in that range\n";
        return 1;
    }

    auto document = std::make_unique<Scene>();
    document->resize(1000, 800);
    if (!document->openPdfFile(file)) {
        err << "no pages in " << file << Qt::endl;
        return 1;
    }
    document->setNameFile(file);
    const QList<qint64> keys = document->document()->pages().order();

    const QString exportFile = other.isEmpty() ? dir.filePath(QStringLiteral("export.pdf")) : other;
    if (exported && other.isEmpty()) {
        document->loadScene(keys.first());
        if (!document->exportPdfFile(exportFile, QStringLiteral("PDF"))) {
            err << "the export failed\n";
            return 1;
        }
    }

    PdfWordBoxes doc(file);
    if (!doc.isOk()) {
        err << "Poppler cannot open " << file << Qt::endl;
        return 1;
    }
    Tally viewTally(QStringLiteral("view"));
    Tally exportTally(other.isEmpty() ? QStringLiteral("export") : QStringLiteral("against"));
    Tally controlTally(QStringLiteral("control"));
    Tally outputTally(QStringLiteral("%1 at %2 dpi").arg(exportTally.mode).arg(dpi));
    outputTally.withFigures = true;
    const bool atDpi = exported && dpi > 0;

    out << "file: " << file << ", pages " << pages.first() << "-" << pages.last() << " of " << count << "\n";
    for (const int page : qAsConst(pages)) {
        const QList<Word> words = doc.words(page);
        const QSizeF points = doc.pageSize(page);
        // The view's page size, also for the other modes so that the figures compare.
        QImage shown;
        if (view) {
            if (document->currentPageKey() >= 0 && document->currentPageKey() != keys.at(page - 1))
                document->clearScene(document->currentPageKey());
            document->loadScene(keys.at(page - 1));
            shown = viewPage(document->getGraphicsScene());
        }
        const QSizeF pixels = reader->sizePage(page);
        const QSize size = view ? shown.size() : QSize(int(pixels.width()), int(pixels.height()));
        const QImage reference = popplerPage(file, page, size, dir);
        out << "page " << page << ": " << words.size() << " words";
        auto report = [&](Tally &tally, const QImage &candidate, const QString &name) {
            const int before = tally.words;
            const int good = tally.add(words, reference, candidate, points, page);
            if (good < 0)
                out << ", " << name << " not measured (no reference picture)";
            else
                out << ", " << name << " " << percent(good, tally.words - before);
            if (!dumpDir.isEmpty() && !candidate.isNull())
                candidate.save(QDir(dumpDir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page)));
        };
        if (view)
            report(viewTally, shown, QStringLiteral("view"));
        if (exported)
            report(exportTally, popplerPage(exportFile, page, size, dir), exportTally.mode);
        if (atDpi) {
            // Both at the output's resolution: what a printer or a zoomed-in reader shows.
            const QImage original = popplerPage(file, page, QSize(), dir, dpi);
            const QImage candidate = popplerPage(exportFile, page, QSize(), dir, dpi);
            const int before = outputTally.words;
            const int good = outputTally.add(words, original, candidate, points, page);
            if (good >= 0)
                out << ", " << outputTally.mode << " " << percent(good, outputTally.words - before);
            if (!dumpDir.isEmpty() && !candidate.isNull())
                candidate.save(QDir(dumpDir).filePath(QStringLiteral("output-%1.png").arg(page)));
        }
        if (control) {
            const QImage full = popplerPage(file, page, size, dir, 300);
            report(controlTally, full.isNull() ? full
                                               : full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   QStringLiteral("control"));
        }
        if (!dumpDir.isEmpty())
            reference.save(QDir(dumpDir).filePath(QStringLiteral("poppler-%1.png").arg(page)));
        out << Qt::endl;
    }
    for (const Tally *tally : {&viewTally, &exportTally, &outputTally, &controlTally})
        if ((tally == &viewTally && view) || (tally == &exportTally && exported) || (tally == &outputTally && atDpi)
            || (tally == &controlTally && control))
            tally->print(out);
    out.flush();
    document.reset();
    return 0;
}
