#pragma once

#include "tribute_entry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

struct AppContext;

// The catalogue "Tributes3.dat" in the program folder: the projects created on this computer, oldest
// first. Read failures are written to the activity log and never shown.

QString catalogueFilePath(const AppContext& ctx);

// The names of the ten newest entries in file order; a longer catalogue is first cut to its last ten.
// A missing file gives no names; a damaged one gives the names before the damage and stays untouched.
QStringList loadCatalogueNames(AppContext& ctx);

// The last entry whose name equals `name` exactly (case-sensitive, blanks count).
std::optional<TTribute_Entry> findTributeEntry(AppContext& ctx, const QString& name);

// Adds the entry at the end unless its name is already there; an existing entry is never updated.
// True when the entry was written.
bool appendTributeEntry(AppContext& ctx, const TTribute_Entry& entry);

}  // namespace vl
