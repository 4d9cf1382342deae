#pragma once
// The page scene's way to the favourite pictures (stamps): it asks for one picture from the
// favourites folder and places it. Production installs a chooser that runs AddImageDialog
// modally on the folder and returns its picture when accepted; tests install one that answers
// from a script. A null picture means nothing was chosen.
#include <QPixmap>
#include <QString>
#include <functional>

namespace favourites {

using Chooser = std::function<QPixmap(const QString &folder)>;

// Installs the chooser; an empty one leaves the stamp tool choosing nothing.
void setChooser(Chooser chooser);
QPixmap choosePicture(const QString &folder);

// ".config/orvane-pdf/images" under the home directory, as an absolute path.
QString favouritesFolder();

} // namespace favourites
