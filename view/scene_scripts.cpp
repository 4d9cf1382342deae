// The carried scripts: a fresh private copy for each run.
#include "view/scene.h"

#include "document/carriedscripts.h"

QString Scene::getScripts(QString name, QString alternative)
{
    return carriedscripts::prepare(name, alternative);
}
