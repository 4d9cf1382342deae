/*
 * Gathers the fonts that gave trouble in each document and turns them into translated messages for
 * the user. Readers report through add, and take hands out one message for each kind of trouble
 * not yet told; reset forgets both the fonts and what was told, so the kinds can be reported
 * again. All three work on one process-wide store under its mutex.
 */
#include "pdfreader/fontnotices.h"

#include "scene/exportedfonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <map>

namespace {

struct Told {
    std::map<fontnotices::Kind, QStringList> met; // fonts met, by kind, in the order met
    // Kinds already handed out by take, as ints; their fonts stay in met.
    QSet<int> told;
};

struct Notices {
    QMutex mutex;
    QHash<QString, Told> byDocument;
};

Notices &notices()
{
    static Notices instance;
    return instance;
}

QString tr(const char *text)
{
    // The context is fixed, so translations of these texts must be filed under CXpdfParser.
    return QCoreApplication::translate("CXpdfParser", text);
}

// Readers name their file as they were given it.
QString documentKey(const QString &document)
{
    // Relative and absolute spellings of a path share one entry, as long as the current directory
    // stays the same.
    return QFileInfo(document).absoluteFilePath();
}

QString message(fontnotices::Kind kind, const QStringList &fonts)
{
    // A few names say which fonts; a hostile file may have thousands.
    QStringList names = fonts.mid(0, 5);
    // Seven fonts give five names and "and 2 more".
    if (fonts.size() > names.size())
        names << tr("and %1 more").arg(fonts.size() - names.size());
    const QString list = names.join(QStringLiteral(", "));
    switch (kind) {
    case fontnotices::Kind::TooLarge:
        return tr("Fonts of this document unpack to more than the program reads (%1); their text is shown in "
                  "another face.")
            .arg(list);
    case fontnotices::Kind::TooCostly:
        return tr("Fonts of this document cost more to read or draw than the program allows (%1); some of "
                  "their text stays in the page picture or is left out of it.")
            .arg(list);
    case fontnotices::Kind::OverBudget:
        // Both values go into one arg call, so a %1 or %2 inside the directory or a font name is
        // not replaced in turn.
        return tr("The fonts of this document need more room than one document may take in %1 (%2); the text "
                  "of the rest stays in the page picture.")
            .arg(QDir::toNativeSeparators(exportedfonts::directory()), list);
    case fontnotices::Kind::NotWritten:
        return tr("The fonts of this document cannot be written to %1 (%2); their text is shown in another face.")
            .arg(QDir::toNativeSeparators(exportedfonts::directory()), list);
    }
    return QString();
}

} // namespace

namespace fontnotices {

void add(const QString &document, Kind kind, const QString &font)
{
    Notices &n = notices();
    const QMutexLocker lock(&n.mutex);
    QStringList &fonts = n.byDocument[documentKey(document)].met[kind];
    // A repeated name is kept once, and the cap bounds both the memory and this linear search.
    if (!fonts.contains(font) && fonts.size() < 1000)
        fonts.append(font);
}

void reset(const QString &document)
{
    Notices &n = notices();
    const QMutexLocker lock(&n.mutex);
    n.byDocument.remove(documentKey(document));
}

QStringList take(const QString &document)
{
    Notices &n = notices();
    const QMutexLocker lock(&n.mutex);
    QStringList messages;
    // Uses find, not the index operator, so asking about an unknown document adds no entry.
    auto found = n.byDocument.find(documentKey(document));
    if (found == n.byDocument.end())
        return messages;
    for (const auto &entry : found->met) {
        // A font added after its kind was told is still recorded, but brings no new message until
        // reset.
        if (found->told.contains(int(entry.first)))
            continue;
        found->told.insert(int(entry.first));
        messages << message(entry.first, entry.second);
    }
    return messages;
}

} // namespace fontnotices
