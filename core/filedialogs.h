#pragma once
// One seam for every file dialog: production uses QFileDialog, tests install a handler that
// returns scripted paths and records the captions, folders and filters asked for.
#include <QString>
#include <QStringList>

class QWidget;

namespace filedialogs {

enum class Kind { OpenFile, OpenFiles, SaveFile, Directory };

struct Request {
    Kind kind;
    QString caption;
    QString dir;
    QString filter;
};

class Handler {
public:
    virtual ~Handler() = default;
    // Returns the chosen paths (empty = cancelled); may set *selectedFilter.
    virtual QStringList choose(QWidget *parent, const Request &request, QString *selectedFilter) = 0;
};

void setHandler(Handler *handler); // not owned; nullptr restores QFileDialog
Handler *handler();

QString getOpenFileName(QWidget *parent, const QString &caption = QString(), const QString &dir = QString(),
                        const QString &filter = QString(), QString *selectedFilter = nullptr);
QStringList getOpenFileNames(QWidget *parent, const QString &caption = QString(), const QString &dir = QString(),
                             const QString &filter = QString(), QString *selectedFilter = nullptr);
QString getSaveFileName(QWidget *parent, const QString &caption = QString(), const QString &dir = QString(),
                        const QString &filter = QString(), QString *selectedFilter = nullptr);
QString getExistingDirectory(QWidget *parent, const QString &caption = QString(), const QString &dir = QString());

} // namespace filedialogs
