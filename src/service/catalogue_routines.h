#pragma once

#include <QStringList>

namespace vl {

struct AppContext;

// The service's catalogues: on an accepted reply every line after "success" is appended to `lines`
// for the caller to read. The main program shows the protocol's messages; the agent (themes) only
// logs a failed request.
bool GetThemes_db(AppContext& ctx, QStringList& lines);           // get_themes2.php
bool GetItems_db(AppContext& ctx, QStringList& lines);            // get_items.php
bool GetItemsShippings_db(AppContext& ctx, QStringList& lines);   // get_items_shippings.php

} // namespace vl
