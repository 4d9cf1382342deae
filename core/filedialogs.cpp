/*
 * Passes each dialog request to one replaceable handler. The four public functions pack their
 * arguments into a Request, and handler() picks the installed handler or else the built-in one,
 * which opens the matching QFileDialog. Answers travel as a list of paths, which the single-path
 * functions reduce to its first entry.
 */
#include "core/filedialogs.h"

#include <QFileDialog>

namespace filedialogs {
namespace {

class InteractiveHandler : public Handler {
public:
    QStringList choose(QWidget *parent, const Request &r, QString *selectedFilter) override
    {
        switch (r.kind) {
        case Kind::OpenFile: {
            const QString f = QFileDialog::getOpenFileName(parent, r.caption, r.dir, r.filter, selectedFilter);
            // QFileDialog reports a cancelled dialog as an empty string. It becomes an empty list,
            // not a list holding one empty path.
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        case Kind::OpenFiles:
            return QFileDialog::getOpenFileNames(parent, r.caption, r.dir, r.filter, selectedFilter);
        case Kind::SaveFile: {
            const QString f = QFileDialog::getSaveFileName(parent, r.caption, r.dir, r.filter, selectedFilter);
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        case Kind::Directory: {
            const QString d = QFileDialog::getExistingDirectory(parent, r.caption, r.dir);
            return d.isEmpty() ? QStringList() : QStringList{d};
        }
        }
        return {};
    }
};

InteractiveHandler g_interactive;
// Null means that g_interactive answers. The pointer is not owned, so an installed handler must
// stay alive until another is set.
Handler *g_handler = nullptr;

// Turns a cancelled choice back into the empty string that QFileDialog's own callers expect.
QString first(const QStringList &list) { return list.isEmpty() ? QString() : list.first(); }

} // namespace

void setHandler(Handler *h) { g_handler = h; }
Handler *handler() { return g_handler ? g_handler : &g_interactive; }

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    return first(handler()->choose(parent, {Kind::OpenFile, caption, dir, filter}, selectedFilter));
}
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter)
{
    return handler()->choose(parent, {Kind::OpenFiles, caption, dir, filter}, selectedFilter);
}
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    return first(handler()->choose(parent, {Kind::SaveFile, caption, dir, filter}, selectedFilter));
}
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    // Folders have no name filter, so a handler gets an empty filter and a null selectedFilter
    // here.
    return first(handler()->choose(parent, {Kind::Directory, caption, dir, QString()}, nullptr));
}

} // namespace filedialogs
