#pragma once
// The real loader plug-ins, as built into <build>/plugins.
#include "loaderpages.h"

#include <QDir>
#include <QFile>
#include <QPluginLoader>

inline LoaderPages *realLoader(const QString &target)
{
    QPluginLoader plugin(QStringLiteral(PDFEDITOR_PLUGIN_DIR "/lib") + target + ".so");
    return qobject_cast<LoaderPages *>(plugin.instance());
}

// Checks the info a failed load leaves: empty when reason is null (the file was not the loader's
// to read), otherwise "Cannot load <path>: <why>" (the loaders speak Russian) naming the reason.
inline bool failureInfoIs(const QString &info, const QString &path, const QString &reason)
{
    if (reason.isNull())
        return info.isEmpty();
    const QString prefix = QString::fromUtf8("Невозможно загрузить ") + QDir::toNativeSeparators(path) + ": ";
    return info.startsWith(prefix) && info.size() > prefix.size() && info.contains(reason);
}

// Writes bytes to a file, creating nothing else.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
