#pragma once

#include "service/money.h"

#include <QString>
#include <QVector>

namespace vl {

// One item of the service's supplies catalogue, kept in catalogue order.
struct TdbItem {
    qint32 Id = 0;
    QString ItemNo;        // shown to the user and in the summary
    QString Info;          // the description, its lines joined by CR LF
    qint32 QuantityStep = 0;  // above 0: an ordered quantity must be a multiple of it
    qint32 MinQuantity = 0;   // above 0: an ordered quantity must be at least this
    Money Price;           // unit price
    QString PriceText;     // the price as the service words it
    QString PictureUrl;
    QString PictureFile;   // the local copy; empty when it could not be fetched
    qint32 Quantity = 0;   // 0 = not ordered
    Money Shipping;        // this item's shipping charge, set by the summary
};

// One shipping rule: the charge for an item whose ordered quantity lies in [FromQuantity, ToQuantity].
struct TdbShipping {
    qint32 ItemId = 0;
    qint32 FromQuantity = 0;
    qint32 ToQuantity = 0;
    Money Charge;
};

} // namespace vl
