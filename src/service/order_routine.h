#pragma once

#include "order_text.h"

#include <QList>

namespace vl {

struct AppContext;

// save_order.php: the ordered items (the store's list in catalogue order; items with quantity 0 are
// left out), their sum, the shipping sum and the total, money in the general form with the system's
// decimal separator. First waits while the main client is busy, testing again every 100 ms with
// events flowing, so that a request still running on the client can finish.
bool SaveOrder_db(AppContext& ctx, const QList<OrderedItem>& items);

} // namespace vl
