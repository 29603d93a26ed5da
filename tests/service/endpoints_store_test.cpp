// The catalogues with the demo data, and the order: its fields, and its wait for a busy client.
#include "endpoints_fixture.h"

#include "service/catalogue_routines.h"
#include "service/http_client.h"
#include "service/order_routine.h"

#include <QLocale>
#include <QTimer>

using namespace vl;
using namespace vl::test;

namespace {

// The value of a "key=value" catalogue line.
QString valueOf(const QString& line) { return line.mid(line.indexOf('=') + 1); }

struct StoreTest : EndpointsTest {
    // The demo data is added after the base SetUp, so the account already exists by then.
    void SetUp() override
    {
        EndpointsTest::SetUp();
        service.seedDemo();
    }
};

TEST_F(StoreTest, TheCataloguesAppendEveryLineAfterSuccess)
{
    // The entry already in the list must stay in front, and the first one after it must be data,
    // not the status line of the reply.
    QStringList themes{"kept"};
    ASSERT_TRUE(GetThemes_db(*t, themes));
    ASSERT_GT(themes.size(), 1);
    EXPECT_EQ(themes.front(), "kept");
    EXPECT_NE(themes.at(1), "success");
    EXPECT_TRUE(themes.at(1).contains("theme_id=")) << themes.at(1).toStdString();

    QStringList items;
    ASSERT_TRUE(GetItems_db(*t, items));
    EXPECT_TRUE(items.contains("end_item_info")) << items.join("|").toStdString();
    EXPECT_NE(items.front(), "success");

    QStringList rules;
    ASSERT_TRUE(GetItemsShippings_db(*t, rules));
    EXPECT_FALSE(rules.isEmpty());
    // Each shipping rule takes four lines, so a remainder would mean a cut-off or stray line.
    EXPECT_EQ(rules.size() % 4, 0) << rules.join("|").toStdString();
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(StoreTest, AnOrderSendsTheOrderedItemsAndTheSums)
{
    QStringList items;
    ASSERT_TRUE(GetItems_db(*t, items));
    const qint32 firstId = valueOf(items.at(0)).toInt();
    // The second item's id is the sixth line after the first end marker. Text that is not a number
    // converts to 0, so the two checks below catch a shifted layout.
    const qint32 secondId = valueOf(items.at(items.indexOf("end_item_info") + 6)).toInt();
    ASSERT_GT(firstId, 0);
    ASSERT_GT(secondId, 0);

    // Two at 12.5 make 25. Shipping is counted once for the line, not per piece, so it stays 4 and
    // the total is 29. The item with quantity 0 is left out of both the item text and the sums.
    const QList<OrderedItem> order = {
        {firstId, 2, Money::fromTenThousandths(125000), Money::fromTenThousandths(40000)},  // 12.5, shipping 4
        {secondId, 0, Money::fromTenThousandths(30000), Money{}},                          // not ordered
    };
    jobTexts.clear();
    EXPECT_TRUE(SaveOrder_db(*t, order)) << shownTexts().join("|").toStdString();

    // The price is written with the system's decimal sign, so the expected text has to be built
    // the same way; the sums are whole numbers and show none.
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(received("save_order.php"),
              expected({{"items",
                         "<item_id=" + QString::number(firstId) + ";quantity=2;price=12" + point + "5;shipping=4>"},
                        {"order_sum", "25"},
                        {"shipping", "4"},
                        {"total", "29"}}));
    EXPECT_EQ(jobTexts, QStringList{"saving order"});
}

TEST_F(StoreTest, AnOrderWaitsUntilTheRunningRequestHasFinished)
{
    // The order is submitted from the event loop of a catalogue request that is still running.
    service.setFault("get_items.php", "delay:1500");
    bool clientWasBusy = false;
    bool ordered = false;
    // At 300 ms the catalogue reply, delayed by 1500 ms, is still outstanding. The callback runs
    // inside the wait of GetItems_db, so both flags are set before that call returns. Unlike the
    // agent's lists, which give up on a busy client, the order waits and is then sent.
    QTimer::singleShot(300, [&] {
        clientWasBusy = t->httpClient->busy();
        ordered = SaveOrder_db(*t, {});
    });
    QStringList items;
    EXPECT_TRUE(GetItems_db(*t, items));

    EXPECT_TRUE(clientWasBusy);
    EXPECT_TRUE(ordered);
    // Exactly one request: the order was neither dropped nor repeated while waiting, and an empty
    // order is sent as well.
    EXPECT_EQ(service.requestCount("save_order.php"), 1);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("|").toStdString();
}

} // namespace
