#pragma once

#include <QString>

namespace vl::test {

// One theme of a catalogue reply, every value as the service sends it.
struct CatalogueTheme {
    QString id;
    QString category;
    QString group;
    QString description;
    QString kind;    // preview type
    QString folder;  // the folder of both preview files, e.g. "themes/"
    QString file;
    QString second;
};

// The catalogue line the service writes for `theme`: the nine keys in their order, each value ended by ";".
QString themeCatalogueLine(const CatalogueTheme& theme);

} // namespace vl::test
