#pragma once
// Every temporary file and folder the program leaves on disk while it works belongs to the
// running instance that made it, so that a later start can remove what a killed instance left
// behind, and nothing else: never a file of the user's, never one of an instance still running.
//
// An instance claims an id: the lock file "<id>.lock" in the registry folder of its home,
// held (flock) for the life of the process. The system lets go of the lock when the process
// ends, however it ends, so a lock that can be taken is certainly an ended instance's, even
// when its process id is in use again, after a reboot, or seen from another host of a shared
// home. Everything an instance makes in the system's temporary folder is inside its folder
// "orvane-<id>" there, which becomes the process's TMPDIR (the tools it runs get it too). A
// temporary anywhere else (beside the user's files, in the fonts folder) has a hidden name
// carrying the id, and is noted in the registry, as a symbolic link "<id>.<n>" to it, before it
// exists. The clean-up reads only the registry: for an ended instance it removes what its
// notes name (only names carrying its id, owned by this user), then its notes and its lock.
#include <QString>

namespace instancefiles {

// The registry of this home: ~/.config/orvane-pdf/instances.
QString registryPath();

// The process's claim, made once at start-up, before anything writes a temporary.
class Claim {
public:
    // Claims an id in `registry` and makes the instance's folder in `tempRoot`, which becomes
    // TMPDIR. When the registry cannot be written or locked nothing is claimed: the program
    // works as before, and nothing it leaves is ever taken for an ended instance's.
    Claim(const QString &registry, const QString &tempRoot);
    // Removes the instance's folder, then the claim (kept while a note of it stands, so that
    // the next start removes what the note names).
    ~Claim();
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

    bool ok() const { return m_fd >= 0; }
    QString id() const { return m_id; }
    QString tempFolder() const { return m_tempFolder; }

private:
    QString m_registry;
    QString m_id;
    QString m_tempFolder;
    QString m_folderNote;
    QByteArray m_savedTmpDir;
    bool m_hadTmpDir = false;
    int m_fd = -1;
};

// The system's temporary folder as it was before the claim: for programs that outlive this
// instance.
QString sharedTempPath();

// A name for a temporary file or folder in `dir` that the clean-up tells as this instance's:
// hidden, carrying the id, and noted before anything exists under it. When the object goes it
// removes whatever still stands under the name (a folder with its contents), then the note;
// release() says the name was moved away, so only the note goes. Usable from any thread.
class Temporary {
public:
    explicit Temporary(const QString &dir);
    ~Temporary();
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    QString path() const { return m_path; }
    void release() { m_released = true; }

private:
    QString m_path;
    QString m_note;
    bool m_released = false;
};

// Removes what the ended instances of `registry` left behind and their claims; the live ones,
// this process among them, are passed over. Answers how many of their files and folders went.
// Reads no file's contents and walks no folder but the temporaries it removes.
int removeOrphans(const QString &registry);

// Test stops, set once at start-up: reaching the point named `killAt` ends the process there
// with SIGKILL, as a user's kill would; reaching `holdAt` prints "held at <point>" on standard
// output and waits for ever. Both empty: nothing happens.
void setTestStops(const QString &killAt, const QString &holdAt);
// Marks a point where work is half done: the names are "pdf-painted", "exclusive-create",
// "locked-create", "file-replace" and "split-assembled".
void reached(const char *point);

} // namespace instancefiles
