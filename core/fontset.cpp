#include "core/fontset.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QReadWriteLock>
#include <QThread>

namespace {

QReadWriteLock &setLock()
{
    static QReadWriteLock lock;
    return lock;
}

} // namespace

namespace fontset {

bool mayRegister()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int addApplicationFont(const QString &path)
{
    return addApplicationFonts({path}).value(0, -1);
}

QVector<int> addApplicationFonts(const QStringList &paths)
{
    if (!mayRegister()) {
        qWarning().noquote() << "Fonts are not registered off the GUI thread:" << paths.join(QLatin1String(", "));
        return QVector<int>(paths.size(), -1);
    }
    if (paths.isEmpty())
        return {};
    QVector<int> ids;
    ids.reserve(paths.size());
    const QWriteLocker lock(&setLock());
    for (const QString &path : paths)
        ids.append(QFontDatabase::addApplicationFont(path));
    // Qt empties fontconfig's application fonts on every addition and adds them all back at
    // the next use of its database, whichever thread that is: that is done here, while no
    // other thread matches.
    const QFontDatabase rebuilt;
    Q_UNUSED(rebuilt);
    return ids;
}

MatchLock::MatchLock()
{
    if (!mayRegister()) {
        setLock().lockForRead();
        m_locked = true;
    }
}

MatchLock::~MatchLock()
{
    if (m_locked)
        setLock().unlock();
}

} // namespace fontset
