#pragma once
// The real loader plug-ins, as built into <build>/plugins.
#include "loaderpages.h"

#include <QFile>
#include <QPluginLoader>

inline LoaderPages *realLoader(const QString &target)
{
    QPluginLoader plugin(QStringLiteral(PDFEDITOR_PLUGIN_DIR "/lib") + target + ".so");
    return qobject_cast<LoaderPages *>(plugin.instance());
}

// Writes bytes to a file, creating nothing else.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
