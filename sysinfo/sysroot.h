#pragma once
// Where the machine's system files are read from. Every collector names its files by their
// absolute path ("/proc/stat", "/sys/...", "/etc/...") and opens them through systemPath(), so
// a test can put a small fake machine under a directory of its own.
#include <QByteArray>
#include <QString>

class QIODevice;

namespace sysinfo {

// An empty root (the default) reads the real files.
void setRootDirectory(const QString &root);
QString rootDirectory();
QString systemPath(const QString &absolutePath);

// Reads the next line of at most maxChars characters (the rest of a longer line is skipped),
// without its line feed. False at the end of the file.
bool readLine(QIODevice &device, QByteArray &line, int maxChars = 1023);

// The first line of a system file; false when it does not open or is empty.
bool readFirstLine(const QString &absolutePath, QByteArray &line, int maxChars = 127);

// The decimal number at the first digit of text, 0 when there is none.
quint64 firstNumber(const QByteArray &text);

// Parses the unsigned decimal number at text[pos] (no digits gives 0); pos ends after it.
quint64 numberAt(const QByteArray &text, int &pos);

} // namespace sysinfo
