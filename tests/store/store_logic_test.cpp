// The store's rules without a window: money texts, the catalogue lines, quantities, shipping, the
// summary's rows, picture names and tile places.
#include "store/catalogue_lines.h"
#include "store/order_totals.h"
#include "store/picture_names.h"
#include "store/quantity_rules.h"
#include "store/tile_geometry.h"

#include "platform/vl_error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vl;

namespace {

// Amounts in these tests are whole ten-thousandths, so 4500 is 0.45 and 30000 is 3. Comparing such
// integers keeps binary rounding out of the expectations.
Money money(qint64 tenThousandths) { return Money::fromTenThousandths(tenThousandths); }

// The reading error's message, or "" when the lines were read.
template <typename Read>
QString refusal(Read read)
{
    // Catches VlError alone; another exception type passes through and fails the test instead of
    // being taken for a refusal.
    try {
        read();
    } catch (const VlError& e) {
        return e.message();
    }
    // Reached when nothing was thrown, so a test that expects a message fails on "" if bad input
    // was accepted.
    return {};
}

TEST(StoreMoney, TheFixedFormAndTheServiceTexts)
{
    struct Fixed {
        qint64 tenThousandths;
        const char* text;
    };
    // The third decimal decides: 0.1250 goes up to 0.13 and 0.1249 down to 0.12. The tie goes up
    // here, unlike the half-to-even reading tested below. -0.0049 rounds to zero and must then
    // lose its minus sign.
    for (const Fixed& row : {Fixed{30000, "3.00"}, Fixed{125000, "12.50"}, Fixed{1250, "0.13"}, Fixed{1249, "0.12"},
                             Fixed{0, "0.00"}, Fixed{-5000, "-0.50"}, Fixed{-49, "0.00"}})
        EXPECT_EQ(moneyFixedForm(money(row.tenThousandths), "."), row.text) << row.tenThousandths;
    EXPECT_EQ(moneyFixedForm(money(125000), ","), "12,50");

    struct Read {
        const char* text;
        const char* separator;
        // No value means the text is refused. That differs from 0, which is what an empty text
        // reads as.
        std::optional<qint64> tenThousandths;
    };
    // The separator is the one the text is expected to use, and the other sign is tolerated as
    // well. "1,234.5" is refused because changing its comma leaves two points. Of the ties,
    // 0.00005 lies between 0 and 1 ten-thousandth and goes to 0, while 0.00015 lies between 1 and
    // 2 and goes to 2. The last two rows sit on either side of the largest 64-bit value.
    const Read rows[] = {
        {"3", ".", 30000},        {"3.5", ".", 35000},      {"3,5", ".", 35000},  // comma changed once to a point
        {"3,5", ",", 35000},      {"3.5", ",", 35000},      {"0,125", ",", 1250},  // point changed once to a comma
        {"", ".", 0},             {" 12.5 ", ".", 125000},  {"-2.25", ".", -22500},
        {"0.00005", ".", 0},      {"0.00015", ".", 2},      {"0.000151", ".", 2},  // half to even beyond four decimals
        {"1,234.5", ".", {}},     {"abc", ".", {}},         {"3.", ".", {}},       {"1e3", ".", {}},
        {"922337203685477.5807", ".", std::numeric_limits<qint64>::max()},
        {"922337203685477.5808", ".", {}},
    };
    for (const Read& row : rows) {
        const std::optional<Money> read = moneyFromServiceText(row.text, row.separator);
        ASSERT_EQ(read.has_value(), row.tenThousandths.has_value()) << row.text << " with " << row.separator;
        // Both sides agree on having a value by now, so this one test guards both dereferences.
        if (read) {
            EXPECT_EQ(read->tenThousandths, *row.tenThousandths) << row.text << " with " << row.separator;
        }
    }
}

const QStringList kTwoItems = {
    "item_id=7", "item_no=DVD-R", "item_info=", "Blank DVD-R discs", "4.7 GB", "end_item_info",
    "quantity_step=50", "min_quantity=100", "price=0.45", "price_text=$0.45 per disc", "picture_url=http://h/7.jpg",
    "item_id=8", "item_no=INK", "skipped", "Ink", "end_item_info",
    "quantity_step=0", "min_quantity=0", "price=32,95", "price_text=$32.95", "picture_url=http://h/8.png",
};

TEST(StoreCatalogueLines, ItemsAndRulesAreReadInTheirFixedOrder)
{
    const QVector<TdbItem> items = readStoreItems(kTwoItems, ".");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Id, 7);
    EXPECT_EQ(items[0].ItemNo, "DVD-R");
    // The description is the lines up to "end_item_info", joined with CR LF and without a break at
    // the end.
    EXPECT_EQ(items[0].Info, "Blank DVD-R discs\r\n4.7 GB");
    EXPECT_EQ(items[0].QuantityStep, 50);
    EXPECT_EQ(items[0].MinQuantity, 100);
    EXPECT_EQ(items[0].Price, money(4500));
    EXPECT_EQ(items[0].PriceText, "$0.45 per disc");
    EXPECT_EQ(items[0].PictureUrl, "http://h/7.jpg");
    // The reply carries no ordered quantity, so a freshly read item starts at 0.
    EXPECT_EQ(items[0].Quantity, 0);
    EXPECT_EQ(items[1].Info, "Ink");
    // "32,95" was read with "." as the separator, so the tolerance for the other sign holds for
    // catalogue prices too.
    EXPECT_EQ(items[1].Price, money(329500));

    // Each rule is four lines in a fixed order. The same item may have several rules, and they
    // keep the order of the reply, which matters because the first match wins.
    const QVector<TdbShipping> rules =
        readShippingRules({"item_id=7", "from=1", "to=500", "charge=5", "item_id=7", "from=501", "to=900", "charge=9.5"}, ".");
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[1].ItemId, 7);
    EXPECT_EQ(rules[1].FromQuantity, 501);
    EXPECT_EQ(rules[1].ToQuantity, 900);
    EXPECT_EQ(rules[1].Charge, money(95000));
    EXPECT_TRUE(readShippingRules({}, ".").isEmpty());
}

TEST(StoreCatalogueLines, AMalformedReplyIsRefusedAsAWholeSayingWhere)
{
    // Each case damages its own copy in one place, so the message can be traced to that line.
    QStringList noEnd = kTwoItems;
    noEnd.removeAt(15);  // the second item's "end_item_info"
    QStringList notANumber = kTwoItems;
    notANumber[6] = "quantity_step=fifty";
    QStringList badPrice = kTwoItems;
    badPrice[8] = "price=cheap";

    // Without the closing line the description would run on to the end of the list. The item can
    // still be named because its number was read before.
    EXPECT_EQ(refusal([&] { readStoreItems(noEnd, "."); }),
              "The supplies list from the service could not be read: the description of item INK has no closing "
              "\"end_item_info\" line.");
    EXPECT_EQ(refusal([&] { readStoreItems(notANumber, "."); }),
              "The supplies list from the service could not be read: line 7 (\"quantity_step=fifty\") should hold a "
              "whole number (the quantity step of item DVD-R).");
    EXPECT_EQ(refusal([&] { readStoreItems(badPrice, "."); }),
              "The supplies list from the service could not be read: line 9 (\"price=cheap\") should hold an amount "
              "(the price of item DVD-R).");
    // The first nine lines end with the price, so the price text is the first thing found wanting.
    EXPECT_EQ(refusal([&] { readStoreItems(kTwoItems.mid(0, 9), "."); }),
              "The supplies list from the service could not be read: it ends where the price text of item DVD-R "
              "should follow.");
    EXPECT_EQ(refusal([&] { readShippingRules({"item_id=7", "from=1", "to=5"}, "."); }),
              "The shipping rules from the service could not be read: it ends where the charge of a rule should "
              "follow.");
}

TEST(StoreQuantities, TheChecksInTheirOrder)
{
    TdbItem discs;
    discs.QuantityStep = 50;
    discs.MinQuantity = 100;
    discs.Price = money(4500);
    TdbItem dear;  // so dear that the money type, not the 32-bit quantity, sets the limit
    dear.Price = money(10'000'000'000'000);  // 1,000,000,000
    const qint32 dearLimit = maxQuantity(dear.Price);
    // 9,223,372,036,854,775,807 / 10,000,000,000,000 is 922,337 once the remainder is dropped, far
    // below the 32-bit limit.
    ASSERT_EQ(dearLimit, std::numeric_limits<qint64>::max() / 10'000'000'000'000);

    struct Row {
        // A reference, so both items must outlive the table.
        const TdbItem& item;
        QString entry;
        bool valid;
        qint64 corrected;
    };
    // The step is checked before the minimum and one check makes one correction, so 30 becomes 50
    // and not 100. Entries that are empty, negative or not a number count as nothing ordered,
    // which is valid. For 2147483647 the next multiple is 2147483650, beyond 32 bits, so the
    // result is 2147483600. The long digit string must end there too, not at 0.
    const Row rows[] = {
        {discs, "30", false, 50},   // not a multiple of the step: the next multiple above
        {discs, "50", false, 100},  // a multiple, but below the minimum
        {discs, "150", true, 0},
        {discs, "0", true, 0},      {discs, "", true, 0},  {discs, "-5", true, 0}, {discs, "12a", true, 0},
        {discs, "2147483647", false, 2147483600},       // the next multiple would not fit: the largest that does
        {discs, "99999999999999999999999", false, 2147483600},
        {dear, QString::number(dearLimit), true, 0},
        {dear, QString::number(dearLimit + 1), false, dearLimit},
    };
    for (const Row& row : rows) {
        const QuantityCheck check = checkQuantity(row.item, quantityOfEntry(row.entry));
        EXPECT_EQ(check.valid, row.valid) << row.entry.toStdString();
        // A valid quantity has no correction to compare.
        if (!row.valid) {
            EXPECT_EQ(check.corrected, row.corrected) << row.entry.toStdString();
        }
    }
    // The largest quantity, times the price, still fits.
    EXPECT_TRUE(checkedProduct(dear.Price, dearLimit).has_value());
    // 922,338 pieces would need 9,223,380,000,000,000,000 ten-thousandths, just past the 64-bit
    // limit.
    EXPECT_FALSE(checkedProduct(dear.Price, qint64(dearLimit) + 1).has_value());
}

TdbItem orderedItem(qint32 id, const QString& itemNo, const QString& info, qint64 price, qint32 quantity)
{
    TdbItem item;
    item.Id = id;
    item.ItemNo = itemNo;
    item.Info = info;
    item.Price = money(price);
    item.Quantity = quantity;
    return item;
}

TEST(StoreOrder, ShippingTotalsAndTheSummaryRows)
{
    // 200 pieces of item 1 fall under both of its rules, so the order of this list decides between
    // 5 and 9.5.
    const QVector<TdbShipping> rules = {
        {1, 1, 500, money(50000)}, {1, 100, 1000, money(95000)},  // overlapping: the earlier wins
        {2, 1, 5, money(30000)},
    };
    QVector<TdbItem> items = {
        orderedItem(1, "DVD-R", "Blank discs\r\n4.7 GB", 4500, 200),
        orderedItem(2, "INK", "Ink cartridge", 10000, 0),   // not ordered
        orderedItem(3, "CASE", "Slim cases", 20000, 4),     // no rule: ships for 0
    };
    const OrderTotals totals = orderTotals(items);
    EXPECT_EQ(totals.pieces, 204);
    // 200 × 4500 + 4 × 20000 = 980000.
    EXPECT_EQ(totals.subTotal, money(980000));  // 90 + 8

    // Writes the charge into each ordered item and returns the sum, here 5 + 0. The items must
    // have their quantities by then.
    const Money shipping = applyShipping(items, rules, totals.subTotal);
    EXPECT_EQ(shipping, money(50000));
    EXPECT_EQ(items[0].Shipping, money(50000));
    EXPECT_EQ(items[2].Shipping, Money{});
    // 700 is past the first rule's end, so the second applies; 1001 is past both and costs
    // nothing.
    EXPECT_EQ(shippingCharge(rules, 1, 700), money(95000));
    EXPECT_EQ(shippingCharge(rules, 1, 1001), Money{});

    const QVector<BillingRow> rows = billingRows(items, totals.subTotal, shipping, ".");
    QStringList text;
    for (const BillingRow& row : rows)
        text << QStringList{row.itemNo, row.description, row.quantity, row.price, row.total}.join('|');
    // Items with quantity 0 get no row, and a description shows its first line alone. The closing
    // rows leave three cells empty: the goods, the shipping, then 98 + 5 = 103.
    EXPECT_EQ(text, (QStringList{"DVD-R|Blank discs|200|$0.45|$90.00", "CASE|Slim cases|4|$2.00|$8.00",
                                 "|||Total|$98.00", "|||Shipping|$5.00", "|||Total|$103.00"}));

    // A sub-total of exactly 3: $3 in the headers, $3.00 in the rows.
    EXPECT_EQ(subTotalLabelText(money(30000), "."), "  Sub Total: $3  ");
    EXPECT_EQ(subTotalLabelText(money(125000), ","), "  Sub Total: $12,5  ");
    EXPECT_EQ(piecesLabelText(204), "  # Items: 204  ");
    EXPECT_EQ(billingRows({}, money(30000), {}, ".").front().total, "$3.00");

    const QList<OrderedItem> sent = orderedItems(items);
    // The charges come from the items themselves, so this text is right only after applyShipping.
    // Amounts go out without trailing zeros.
    EXPECT_EQ(orderItemsText(sent, "."), "<item_id=1;quantity=200;price=0.45;shipping=5><item_id=3;quantity=4;price=2;shipping=0>");
}

TEST(StoreOrder, AmountsBeyondTheMoneyTypeAreRefusedNotWrapped)
{
    // This is 2^62. One such amount fits, but two make 2^63, one more than the type can hold.
    const qint64 big = std::numeric_limits<qint64>::max() / 2 + 1;
    QVector<TdbItem> items = {orderedItem(1, "A", "a", big, 1), orderedItem(2, "B", "b", big, 1)};
    EXPECT_EQ(refusal([&] { orderTotals(items); }), "The order's total is too large. Please order smaller quantities.");

    // With the second item out, the goods fit; the shipping charge of 2^62 on top of them is what
    // overflows.
    items[1].Quantity = 0;
    const QVector<TdbShipping> rules = {{1, 1, 1, money(big)}};
    EXPECT_FALSE(refusal([&] { applyShipping(items, rules, money(big)); }).isEmpty());
}

TEST(StorePictures, LocalNamesStayInsideTemp)
{
    EXPECT_EQ(pictureUrlExtension("http://h/store/item1.jpg"), ".jpg");
    // A query and a fragment are cut off before the extension is taken, and its letter case is
    // kept.
    EXPECT_EQ(pictureUrlExtension("http://h/store/item1.JPEG?v=2#top"), ".JPEG");
    // A dot in a folder name does not count as the start of an extension.
    EXPECT_EQ(pictureUrlExtension("http://h/store.d/picture"), "");
    EXPECT_EQ(localPictureFile("/app/Temp/", "45678_9012", 3, "http://h/store/item1.jpg"),
              QString("/app/Temp/45678_9012_3.jpg"));
    // The address contributes just the extension to the local name, so a backslash or control
    // character there must give no name at all.
    for (const char* url : {"http://h/p.jpg\\..\\..\\evil", "http://h/p.\x01", "http://h/p.a\\b"})
        EXPECT_FALSE(localPictureFile("/app/Temp/", "45678_9012", 3, url).has_value()) << url;
}

TEST(StoreTiles, ThreeToARow)
{
    // The width is rounded to the nearest pixel, as the next two cases show.
    EXPECT_EQ(tileWidth(667, 15), 212);  // (667 - 15 - 16) / 3 = 212
    EXPECT_EQ(tileWidth(668, 15), 212);  // 212.33
    EXPECT_EQ(tileWidth(669, 15), 213);  // 212.67
    EXPECT_EQ(tilePosition(1, 212), QPoint(4, 2));
    // Tiles count from one and stand 4 pixels apart: 4 + 2 × (212 + 4) = 436. The fourth starts
    // the next row, 194 lower.
    EXPECT_EQ(tilePosition(3, 212), QPoint(436, 2));
    EXPECT_EQ(tilePosition(4, 212), QPoint(4, 196));
}

} // namespace
