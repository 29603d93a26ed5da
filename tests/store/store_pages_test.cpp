// The store pages driven as a user would, against the reference service's seeded store over real
// HTTP (and a raw server for a reply the service would never give).
#include "store/order_summary_page.h"
#include "store/picture_fetcher.h"
#include "store/store_pages.h"
#include "store/supplies_page.h"

#include "support/event_records.h"
#include "support/qstring_printer.h"
#include "support/raw_http_server.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"
#include "support/window_test_support.h"

#include "artwork_writer.h"
#include "document_icon_painter.h"
#include "base/app_context.h"
#include "frame/main_window.h"
#include "frame/program_services.h"
#include "gui/main_pages.h"
#include "gui/picture_store.h"
#include "service/http_client.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// A main window with the store pages, logged in at `baseUrl`.
struct StoreWindow {
    // Members are built in this order and destroyed in reverse, so the window goes before the
    // context, pictures and services it was given.
    TestEnv env;
    TestContext t{env};
    // Runs before `pictures` is given the same folder. A member initialiser cannot assert, so the
    // result is kept for open() to check.
    bool artworkWritten = artwork::writeArtwork(env.appDir()) && artwork::writeDocumentIcon(env.appDir());
    PictureStore pictures{env.appDir()};
    ProgramServices services{*t};  // as start-up builds them
    std::unique_ptr<TfMain> window;
    // Null until open() has installed the pages.
    StorePages* pages = nullptr;
    QList<Event> events;

    // Fills in the settings and the session first, then builds the window on them. It returns void
    // because a fatal gtest assertion leaves the function with a plain return.
    void open(const QString& baseUrl, const QString& user, const QString& password, qint64 uid)
    {
        ASSERT_TRUE(artworkWritten);
        t->settings.ServiceBaseUrl = baseUrl;
        t->settings.ServiceSiteName = "Vellora Online";
        t->session.UserName = user;
        t->session.UserPassword = password;
        t->session.UserId = static_cast<int>(uid);
        t->httpClient = std::make_shared<HttpClient>();
        // The recorder is attached before the window exists, so the tests can compare the whole
        // list of events from the first one on.
        recordDeliveredEvents(*t, events);
        window = std::make_unique<TfMain>(*t, pictures, services.scanner());
        pages = &installStorePages(*t, *window);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Qt gives keyboard focus to widgets of the active window alone; without this wait the
        // checks on leaving a field would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Gives null when the window has no such control, which is how a test proves that a tile was
    // not made. The helpers below dereference the result, so their names must exist.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    QLineEdit* quantity(int n) const { return control<QLineEdit>(QStringLiteral("Edit_item_%1").arg(n)); }
    QString text(const QString& name) const { return control<QLabel>(name)->text(); }
    // The texts of the message boxes pile up until a test clears them, so counts cover the time
    // since the last clear().
    QStringList shown() const { return t.dialogs->texts(); }
    QString activityLog() const
    {
        QFile log(env.appDir() + "log.log");
        // A log that cannot be opened reads as empty, so a test looking for a line in it fails.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Every row of lv_Billing as "cell|cell|…".
    QStringList billingRows() const
    {
        auto* list = control<QTableWidget>("lv_Billing");
        QStringList rows;
        for (int r = 0; r < list->rowCount(); ++r) {
            QStringList cells;
            // QTableWidget returns null for a cell that was never set, so this relies on the page
            // filling the blank cells of the total rows as well.
            for (int c = 0; c < list->columnCount(); ++c) cells << list->item(r, c)->text();
            rows << cells.join('|');
        }
        return rows;
    }
    // Leaves a quantity field the way a user does: the focus moves on.
    void leave(QLineEdit* field)
    {
        // The field must hold the focus before it can lose it, hence the events are processed
        // between the two moves.
        field->setFocus();
        QApplication::processEvents();
        control("lv_Billing")->setFocus();
        // Runs whatever leaving the field has queued before the caller looks at the outcome.
        QApplication::processEvents();
    }
};

struct StorePagesTest : ::testing::Test, StoreWindow {
    RefServiceFixture service;
    // The pages show and send amounts with the system's decimal sign, so expected texts are put
    // together with it and the tests hold under any locale.
    QString point = QLocale::system().decimalPoint();

    void SetUp() override
    {
        const QString seeded = service.seedDemo();
        // The uid is given out by the service while seeding and is known only from its printed
        // report, so it is picked out of that text.
        const QRegularExpressionMatch uid = QRegularExpression("account demo \\(uid (\\d+)\\)").match(seeded);
        ASSERT_TRUE(uid.hasMatch()) << seeded.toStdString();
        open(service.baseUrl(), "demo", "demo", uid.captured(1).toLongLong());
    }

    void openStore()
    {
        // The result says that the routine ran, not that the store opened: it is true for a
        // refused catalogue as well. The active page is what tells.
        ASSERT_TRUE(window->runRoutine(routine_names::kStartOrderSupplies));
        ASSERT_EQ(window->activePageName(), page_names::kOrderSupplies) << shown().join("|").toStdString();
    }
    // The folder the service hands pictures out from. A test changes files here before the store
    // fetches them.
    QString pictureFolder() const { return service.dataDir() + "http/store/"; }
};

TEST_F(StorePagesTest, AnOrderOfThreeItemsReachesTheServiceWithItsSums)
{
    openStore();
    EXPECT_TRUE(control("ScrollBox1")->isVisible());
    EXPECT_EQ(text("Label_item_id_1"), "Item No: DVD-R");
    EXPECT_EQ(text("Label_item_info_1"), "Blank DVD-R discs\r\n4.7 GB, 16x, printable surface");
    EXPECT_EQ(text("Label_item_price_4"), "$32.95");
    EXPECT_EQ(quantity(6)->text(), "0");
    // Tile 6 stands straight below tile 3, one row height of 194 further down.
    EXPECT_EQ(control("Panel_Item_6")->pos(), control("Panel_Item_3")->pos() + QPoint(0, 194));
    const StoreState& state = pages->state();
    ASSERT_EQ(state.items.size(), 6);
    // Controls are numbered from one and state.items from zero, hence n - 1.
    for (int n = 1; n <= 6; ++n) {
        const QLabel* picture = control<QLabel>(QStringLiteral("Image_item_id_%1").arg(n));
        ASSERT_FALSE(picture->pixmap().isNull()) << n;
        EXPECT_LE(picture->pixmap().width(), picture->width());  // decoded reduced to the tile
        EXPECT_TRUE(QFile::exists(state.items[n - 1].PictureFile)) << n;
        EXPECT_TRUE(state.items[n - 1].PictureFile.startsWith(env.appDir() + "Temp/"));
    }
    // Several at once over connections kept for the next picture.
    EXPECT_LT(pages->supplies().pictureFetcher().connectionsOpened(), 6);
    EXPECT_EQ(text("Label_7_Items"), "  # Items: 0  ");

    // The quantities are set without leaving the fields, so Next has to read and check them
    // itself.
    quantity(1)->setText("100");  // DVD-R: step 50, minimum 100; rule 1–500 ships for 5
    quantity(3)->setText("3");    // CASE-SLIM: no rule, ships for 0
    quantity(4)->setText("2");    // INK-PRO at 32.95: rule 1–3 ships for 3.5
    ASSERT_TRUE(window->runRoutine(routine_names::kSuppliesNext));
    ASSERT_EQ(window->activePageName(), page_names::kOrderSubmit) << shown().join("|").toStdString();
    EXPECT_EQ(text("Label_7_Items"), "  # Items: 105  ");
    // 100 × 0.45 + 3 × 0.35 + 2 × 32.95 = 45 + 1.05 + 65.90 = 111.95.
    EXPECT_EQ(text("Label_8_SubTotal"), "  Sub Total: $111" + point + "95  ");
    // Shipping is 5 + 0 + 3.5 = 8.50, which makes 120.45 in all. The three items without a
    // quantity have no row.
    EXPECT_EQ(billingRows(), (QStringList{
                                 "DVD-R|Blank DVD-R discs|100|$0" + point + "45|$45" + point + "00",
                                 "CASE-SLIM|Slim DVD cases|3|$0" + point + "35|$1" + point + "05",
                                 "INK-PRO|Disc printer ink cartridge|2|$32" + point + "95|$65" + point + "90",
                                 "|||Total|$111" + point + "95",
                                 "|||Shipping|$8" + point + "50",
                                 "|||Total|$120" + point + "45",
                             }));

    // Minimised while the order goes out, a maximised window comes back maximised.
    window->showMaximized();
    // setWindowState replaces the whole state, so the maximised flag is not in this request. The
    // check further down expects the window to have remembered it.
    window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window->isMinimized());
    ASSERT_TRUE(window->runRoutine(routine_names::kOrderSubmit));
    EXPECT_EQ(shown(), QStringList{"Order Submitted!"});
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
    // The exact list also proves that no step reported its event twice.
    EXPECT_EQ(events, (QList<Event>{Event::OrderSuppliesChosen, Event::SuppliesNext, Event::OrderSubmitted}));

    const auto fields = service.lastRequestFields("save_order.php");
    // Fatal, because the checks below index the fields up to 5.
    ASSERT_EQ(fields.size(), 6);
    // The amounts are sent in their short form, 3.5 and not 3.50, though the summary shows two
    // decimals.
    EXPECT_EQ(fields[2], qMakePair(QString("items"), "<item_id=1;quantity=100;price=0" + point +
                                                         "45;shipping=5><item_id=3;quantity=3;price=0" + point +
                                                         "35;shipping=0><item_id=4;quantity=2;price=32" + point +
                                                         "95;shipping=3" + point + "5>"));
    // The goods alone; shipping is a field of its own and is added in the total.
    EXPECT_EQ(fields[3], qMakePair(QString("order_sum"), "111" + point + "95"));
    EXPECT_EQ(fields[4], qMakePair(QString("shipping"), "8" + point + "5"));
    EXPECT_EQ(fields[5], qMakePair(QString("total"), "120" + point + "45"));
    // Read back from the service, so this covers what it stored and not just what was sent.
    const QString stored = service.show("demo");
    EXPECT_TRUE(stored.contains("orders: 1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("order_sum=111" + point + "95 shipping=8" + point + "5 total=120" + point + "45"))
        << stored.toStdString();
}

TEST_F(StorePagesTest, InvalidQuantitiesAreCorrectedWithTheirMessage)
{
    openStore();
    // Step 50, minimum 100, entry 30: the first leaving sets 50, the next 100.
    quantity(1)->setText("30");
    // 30 is no multiple of 50, so the step rule corrects it to 50 and the minimum is not looked at
    // yet. The focus returns to the field for the user to see the change.
    leave(quantity(1));
    EXPECT_EQ(shown(), QStringList{"Please enter a valid quantity!"});
    EXPECT_EQ(quantity(1)->text(), "50");
    EXPECT_TRUE(quantity(1)->hasFocus());
    // 50 passes the step rule and now fails the minimum, which brings a second message.
    leave(quantity(1));
    EXPECT_EQ(quantity(1)->text(), "100");
    EXPECT_EQ(shown().size(), 2);
    leave(quantity(1));
    EXPECT_EQ(shown().size(), 2);  // 100 is valid
    EXPECT_EQ(text("Label_7_SubTotal"), "  Sub Total: $45  ");

    // A tile's "Order Now >>" checks that tile's own quantity (CASE-BLK: step 10).
    quantity(2)->setText("15");
    // The button is found by its type inside the tile's bottom panel, so that panel must not get
    // another tool button ahead of it.
    auto* orderNow = control("Panel_Inner_Bottom_Item_2")->findChild<QToolButton*>();
    orderNow->click();
    EXPECT_EQ(quantity(2)->text(), "20");
    // 100 + 20 pieces. The sub-total rises from 45 to 57, so the 20 cases cost 0.60 each.
    EXPECT_EQ(text("Label_7_Items"), "  # Items: 120  ");
    EXPECT_EQ(text("Label_7_SubTotal"), "  Sub Total: $57  ");

    // Next checks every field: MAILER-25 needs at least 2.
    quantity(6)->setText("1");
    // Drops the earlier messages, which have the same text, so the next check sees just the one
    // from Next.
    t.dialogs->clear();
    ASSERT_TRUE(window->runRoutine(routine_names::kSuppliesNext));
    EXPECT_EQ(shown(), QStringList{"Please enter a valid quantity!"});
    EXPECT_EQ(quantity(6)->text(), "2");
    EXPECT_EQ(window->activePageName(), page_names::kOrderSupplies);

    // Nothing ordered: nothing to summarise.
    for (int n = 1; n <= 6; ++n) quantity(n)->setText(n == 3 ? "" : "0");
    t.dialogs->clear();
    ASSERT_TRUE(window->runRoutine(routine_names::kSuppliesNext));
    EXPECT_EQ(shown(), QStringList{"The order is empty!"});
    EXPECT_EQ(window->activePageName(), page_names::kOrderSupplies);

    ASSERT_TRUE(window->runRoutine(routine_names::kSuppliesCancel));
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    // Both refused attempts at Next left no SuppliesNext event; it is reported once the step
    // succeeds.
    EXPECT_EQ(events, (QList<Event>{Event::OrderSuppliesChosen, Event::SuppliesCancel}));
}

TEST_F(StorePagesTest, PicturesThatCannotBeShown)
{
    // Over 20 MB: not downloaded, the tile shows the unknown-file artwork, the log says why.
    QFile huge(pictureFolder() + "item5.jpg");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, 20,971,521 in all. resize() sets the length without the test
    // writing the content.
    ASSERT_TRUE(huge.resize(20 * 1024 * 1024 + 1));
    huge.close();
    openStore();
    // A picture that fails must not interrupt the user with a message box; the log alone reports
    // it.
    EXPECT_TRUE(shown().isEmpty()) << shown().join("|").toStdString();
    // An empty PictureFile marks an item with no usable picture, while its tile still gets a
    // pixmap.
    EXPECT_TRUE(pages->state().items[4].PictureFile.isEmpty());
    EXPECT_FALSE(control<QLabel>("Image_item_id_5")->pixmap().isNull());
    EXPECT_TRUE(activityLog().contains("The picture of item COVER-100 (" + service.baseUrl() +
                                       "store/item5.jpg) is not fetched: the picture is larger than 20 MB"))
        << activityLog().toStdString();

    // Not a picture at all: that tile shows the unknown-file artwork, the log names the item, and the
    // store stays open with the other pictures.
    QFile broken(pictureFolder() + "item2.jpg");
    // The former content is cut away, so that no part of the real picture is left to decode.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<html>moved</html>");
    broken.close();
    t.dialogs->clear();
    // Opening the store again fetches the pictures anew, which is how the changed file is noticed.
    ASSERT_TRUE(window->runRoutine(routine_names::kStartOrderSupplies));
    EXPECT_TRUE(shown().isEmpty()) << shown().join("|").toStdString();
    EXPECT_EQ(window->activePageName(), page_names::kOrderSupplies);
    EXPECT_FALSE(control<QLabel>("Image_item_id_2")->pixmap().isNull());
    // This file did arrive, unlike the oversized one, but could not be decoded, so it must not
    // stay recorded as the item's picture.
    EXPECT_TRUE(pages->state().items[1].PictureFile.isEmpty());
    EXPECT_FALSE(pages->state().items[0].PictureFile.isEmpty());
    EXPECT_TRUE(activityLog().contains("The picture of item CASE-BLK (" + service.baseUrl() +
                                       "store/item2.jpg) cannot be shown: the file is not a picture"))
        << activityLog().toStdString();
}

// A reply the reference service would never give comes from a raw server.
struct MalformedCatalogueTest : ::testing::Test, StoreWindow {
    RawHttpServer server;
};

TEST_F(MalformedCatalogueTest, AnItemWithoutItsClosingLineKeepsTheStoreClosed)
{
    // Replies go out in the order they are queued, and the store asks for the shipping rules
    // before the items. This one is well formed, so the failure comes from the items alone.
    server.queueReply(RawHttpServer::reply(200, "OK", "success\r\nitem_id=1\r\nfrom=1\r\nto=9\r\ncharge=2"));
    // The description never closes, so the quantity and price lines after it are taken as part of
    // it.
    server.queueReply(RawHttpServer::reply(
        200, "OK", "success\r\nitem_id=1\r\nitem_no=DVD-R\r\nitem_info=\r\nBlank discs\r\nquantity_step=0\r\n"
                   "min_quantity=0\r\nprice=1\r\nprice_text=$1\r\npicture_url=http://127.0.0.1:1/x.jpg"));
    // The raw server sends its queued replies to whoever asks, so the login need not belong to an
    // account.
    open(server.url("/"), "demo", "demo", 7);
    ASSERT_TRUE(window->runRoutine(routine_names::kStartOrderSupplies));

    const QString message = "The supplies list from the service could not be read: the description of item DVD-R "
                            "has no closing \"end_item_info\" line.";
    EXPECT_EQ(shown(), QStringList{message});
    EXPECT_TRUE(activityLog().contains(message)) << activityLog().toStdString();
    EXPECT_EQ(window->activePageName(), page_names::kStart);
    // The reply is refused before any tile is made, so no half-built page is left behind.
    EXPECT_EQ(control("Panel_Item_1"), nullptr);
    // The event stands for the user's choice and is reported even though the store stays closed.
    EXPECT_EQ(events, QList<Event>{Event::OrderSuppliesChosen});
}

} // namespace
