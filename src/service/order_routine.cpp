#include "order_routine.h"

#include "endpoint_call.h"
#include "http_channel.h"

#include "base/app_context.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <thread>

namespace vl {

namespace {

constexpr int kIdleTestMs = 100;

// The order may be sent from inside the event loop of the very request it waits for; the nested
// loop keeps that request's events coming, and the client turns idle as soon as its transfer ends.
void waitWhileBusy(const HttpChannel& client)
{
    while (client.busy()) {
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer::singleShot(kIdleTestMs, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleTestMs));
        }
    }
}

} // namespace

bool SaveOrder_db(AppContext& ctx, const QList<OrderedItem>& items)
{
    if (const std::shared_ptr<HttpChannel> client = ctx.httpClient) waitWhileBusy(*client);

    const QString separator = QLocale::system().decimalPoint();
    const Money subTotal = orderSubTotal(items);
    const Money shipping = orderShippingTotal(items);
    FormBody body = identityBody(ctx);
    body.add(QStringLiteral("items"), orderItemsText(items, separator))
        .add(QStringLiteral("order_sum"), moneyGeneralForm(subTotal, separator))
        .add(QStringLiteral("shipping"), moneyGeneralForm(shipping, separator))
        .add(QStringLiteral("total"), moneyGeneralForm(subTotal + shipping, separator));
    const ScriptCall call = endpointCall(ctx, QStringLiteral("save_order.php"), QStringLiteral("saving order"));
    return runEndpoint(ctx, call, body).accepted();
}

} // namespace vl
