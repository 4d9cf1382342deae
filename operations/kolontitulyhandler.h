#pragma once
// The named header/footer profiles of the user, kept in their own INI file. One store per
// process (instance()); the file is read at the first use and written by save().
#include "document/kolontitulyprofile.h"

#include <QMap>
#include <QString>
#include <QStringList>

class KolontitulyHandler {
public:
    static KolontitulyHandler &instance();
    // The profile file under the home directory.
    static QString defaultFileName();

    // A store over fileName; instance() is the one over defaultFileName().
    explicit KolontitulyHandler(const QString &fileName);
    ~KolontitulyHandler();
    KolontitulyHandler(const KolontitulyHandler &) = delete;
    KolontitulyHandler &operator=(const KolontitulyHandler &) = delete;

    QString fileName() const { return m_fileName; }
    QStringList names() const;
    KolontitulyProfile get(const QString &name) const;
    void set(const QString &name, const KolontitulyProfile &profile);
    void remove(const QString &name);
    static KolontitulyProfile defaultProfile();

    void load();
    // Rewrites the whole file; the old file stays as it was unless the new one was written.
    // On a failure *error says why.
    bool save(QString *error = nullptr) const;

private:
    QString m_fileName;
    QMap<QString, KolontitulyProfile> m_profiles;
};
