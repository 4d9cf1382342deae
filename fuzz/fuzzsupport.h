#pragma once
// What every fuzz driver needs: one offscreen application for the process, and the input as a
// file, since the readers take paths.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

// What the PDF drivers allow one page and one input, and the pixels of a page's picture.
constexpr int kPageTimeLimitMs = 250;
constexpr int kInputTimeLimitMs = 1000;
constexpr double kPagePixelBudget = 200e3;

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The readers' chatter would drown the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    // Never destroyed: at exit Qt's own statics go first, and a late application would crash.
    new QApplication(argc, argv);
}

// The input written to a file with the suffix the reader expects; the same path every run.
inline QString inputFile(const uint8_t *data, size_t size, const QString &suffix)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.") + suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    return path;
}

} // namespace fuzzsupport
