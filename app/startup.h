#pragma once
// Start-up steps that main() runs once, kept apart so they can be tested.
#include "core/instancefiles.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <thread>

class QLabel;
class QPixmap;
class QRect;

namespace startup {

// The first step: this instance claims the files it will make (core/instancefiles.h), and
// what ended instances of this home left behind is removed on a thread of its own, so the
// window never waits for it. Reads the test stops once: PDFEDITOR_TEST_KILL_AT and
// PDFEDITOR_TEST_HOLD_AT name a point where the process is killed or waits for ever,
// PDFEDITOR_TEST_NAMED_TEMPORARIES=1 keeps every temporary named.
class InstanceFiles {
public:
    explicit InstanceFiles(const QString &registry = instancefiles::registryPath());
    // Waits for the clean-up, then lets the claim go (its temporary folder with it).
    ~InstanceFiles();
    InstanceFiles(const InstanceFiles &) = delete;
    InstanceFiles &operator=(const InstanceFiles &) = delete;

    const instancefiles::Claim &claim() const { return m_claim; }

private:
    instancefiles::Claim m_claim;
    std::thread m_cleanUp;
};

// Registers every "*.ttf" and "*.pfb" file below the sub-directories of dir (at any depth,
// not in dir itself) with the font database; returns how many files were handed over.
unsigned loadFonts(const QString &dir);

// The program's own translation: tries ":/transfer/editor_<ll_TT>" for each interface
// language in order and keeps the first that loads. Returns that locale name, or empty.
QString loadProgramTranslation(QTranslator &translator, const QStringList &uiLanguages);

// The start picture for the mode (0 viewer, else editor): the installed file when it exists,
// else the built-in one.
QString startPicture(int loadLevel, const QString &installedEditor = QStringLiteral("/opt/OrvanePDFKantoril/screen/PDF-Kantoril.png"),
                     const QString &installedViewer = QStringLiteral("/opt/OrvanePDFReader/screen/Viewer.png"));

// The translators, installed in this order (the last installed is searched first): the
// program's own for the first interface language that has one, the scanner dialog's, then Qt's
// own texts: Russian when the program shows Russian, else Qt's translation for the system locale.
struct Translators {
    QTranslator program;
    QTranslator scanner;
    QTranslator qtRussian;
    QTranslator qtLocale;

    void install(const QStringList &uiLanguages, const QString &localeName);
};

// Makes the label the splash window: frameless, on top, showing the picture cut to its mask,
// centred on the desktop. It is not shown here.
void setUpSplash(QLabel &splash, const QPixmap &picture, const QRect &desktop);

} // namespace startup
