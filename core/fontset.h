#pragma once
// The one set of fonts every thread matches against: Qt's font database and fontconfig's
// configuration under it. Fonts are added on the GUI thread only, where Qt's font database
// lives; other threads that ask fontconfig for a face (the kit's renderer for a font without a
// program of its own, our own substitutes) hold a MatchLock meanwhile, so the set never
// changes under them.
#include <QString>
#include <QStringList>
#include <QVector>

namespace fontset {

// Registers the file with Qt's font database: the font id, or -1 when Qt refuses the file or
// the caller is not on the GUI thread (nothing is registered then).
int addApplicationFont(const QString &path);
// The same for several files at once, with their ids in order: Qt's database is rebuilt once.
QVector<int> addApplicationFonts(const QStringList &paths);

// Whether this thread is the one that may add fonts.
bool mayRegister();

// Held around a match against fontconfig on any thread but the GUI thread (which is the only
// one that changes the set, and so never waits for itself).
class MatchLock {
public:
    MatchLock();
    ~MatchLock();
    MatchLock(const MatchLock &) = delete;
    MatchLock &operator=(const MatchLock &) = delete;

private:
    bool m_locked = false;
};

} // namespace fontset
