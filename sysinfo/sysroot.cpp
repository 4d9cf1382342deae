/*
 * Resolves absolute system paths against a changeable root and reads lines and decimal numbers
 * from what they name. The root is one string for the whole process, so a change affects later
 * systemPath() calls but no file already open. readFirstLine() joins path lookup and readLine(),
 * and firstNumber() finds the first digit and leaves the parsing to numberAt().
 */
#include "sysinfo/sysroot.h"

#include <QFile>
#include <QIODevice>
#include <limits>

namespace sysinfo {

namespace {
QString &root()
{
    // A function-local static is built on first use, so other static objects can call in during
    // start-up.
    static QString value;
    return value;
}
} // namespace

void setRootDirectory(const QString &directory)
{
    root() = directory;
}

QString rootDirectory()
{
    return root();
}

QString systemPath(const QString &absolutePath)
{
    // Plain joining: "/tmp/fake" and "/proc/stat" give "/tmp/fake/proc/stat", so the path must
    // bring its own leading slash.
    return root().isEmpty() ? absolutePath : root() + absolutePath;
}

bool readLine(QIODevice &device, QByteArray &line, int maxChars)
{
    line.clear();
    bool any = false;
    char c = 0;
    while (device.getChar(&c)) {
        // Set before the line feed test, so a blank line returns true with empty text and false
        // means nothing was left to read.
        any = true;
        if (c == '\n')
            break;
        // Surplus characters are still consumed, so the next call starts on the next line and not
        // in the middle of this one.
        if (line.size() < maxChars)
            line.append(c);
    }
    return any;
}

bool readFirstLine(const QString &absolutePath, QByteArray &line, int maxChars)
{
    QFile file(systemPath(absolutePath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readLine(file, line, maxChars);
}

quint64 numberAt(const QByteArray &text, int &pos)
{
    quint64 value = 0;
    const quint64 limit = std::numeric_limits<quint64>::max() / 10; // saturates instead of wrapping
    while (pos >= 0 && pos < text.size() && text.at(pos) >= '0' && text.at(pos) <= '9') {
        const unsigned digit = unsigned(text.at(pos) - '0');
        const quint64 max = std::numeric_limits<quint64>::max();
        // At 1844674407370955161 a further digit up to 5 still fits and 6 would overflow. Once
        // saturated the value stays at the maximum, while pos keeps moving past the remaining
        // digits.
        value = (value > limit || (value == limit && digit > max % 10)) ? max : value * 10 + digit;
        ++pos;
    }
    return value;
}

quint64 firstNumber(const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) >= '0' && text.at(i) <= '9')
            return numberAt(text, i);
    return 0;
}

} // namespace sysinfo
