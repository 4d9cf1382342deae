/*
 * Fills the disk figures from one statvfs call on the root directory as systemPath() resolves it.
 */
#include "sysinfo/hddinfomanager.h"

#include "sysinfo/sysroot.h"

#include <QFile>
#include <sys/statvfs.h>

bool HddInfoManager::diskInfo(HddInfo &info) const
{
    struct statvfs st {};
    if (statvfs(QFile::encodeName(sysinfo::systemPath(QStringLiteral("/"))).constData(), &st) != 0)
        return false;
    const quint64 block = st.f_bsize;
    info.total = quint64(st.f_blocks) * block;
    info.used = quint64(st.f_blocks - st.f_bfree) * block;
    // f_bavail leaves out blocks reserved for the superuser that f_bfree counts, so used plus free
    // can fall short of total.
    info.free = quint64(st.f_bavail) * block;
    return true;
}
