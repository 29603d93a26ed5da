// The supplies store: the item catalogue, the shipping rules, and the order.

#include "refservice/form_fields.h"
#include "refservice/money_text.h"
#include "refservice/order_store.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"
#include "refservice/store_catalogue.h"

namespace vl::refservice {

namespace {

// No count follows "success". The items' lines are built with httpAddress, which runServe sets
// once the port is bound.
ReplyLines getItems(const ScriptCall& call)
{
    ReplyLines reply{"success"};
    for (const StoreItem& item : call.service.store.items()) {
        const ReplyLines lines = itemLines(item, call.service.httpAddress);
        reply.insert(reply.end(), lines.begin(), lines.end());
    }
    return reply;
}

// Like getItems, the rules follow one another without a count, so an empty rule list gives
// "success" alone.
ReplyLines getShippings(const ScriptCall& call)
{
    ReplyLines reply{"success"};
    for (const ShippingRule& rule : call.service.store.rules()) {
        const ReplyLines lines = shippingLines(rule);
        reply.insert(reply.end(), lines.begin(), lines.end());
    }
    return reply;
}

// Checks the form only and returns the text unconverted, so the order keeps each amount exactly as
// the client wrote it.
const std::string& requireMoney(const FormFields& fields, std::string_view name)
{
    const std::string& text = fields.require(name);
    if (!isMoneyText(text))
        throw FieldError("field " + std::string(name) + " is not an amount");
    return text;
}

// Amounts are checked first, then the form of the items, then whether each item exists. The order
// is added last, so any refusal leaves the store unchanged.
ReplyLines saveOrder(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    Order order;
    order.items = f.require("items");
    order.orderSum = requireMoney(f, "order_sum");
    order.shipping = requireMoney(f, "shipping");
    order.total = requireMoney(f, "total");
    const OrderItemsParse parse = parseOrderItems(order.items);
    if (!parse.ok())
        return errorReply("malformed items: " + parse.error);
    // One unknown item refuses the whole order; no line is dropped silently.
    for (const OrderLine& line : parse.lines)
        if (!call.service.store.hasItem(line.itemId))
            return errorReply("unknown item " + std::to_string(line.itemId));
    // The order carries its items twice: the text as sent and the lines parsed from it.
    order.lines = parse.lines;
    call.service.orders.add(call.account().uid, order);
    return {"success"};
}

} // namespace

// The two catalogue scripts do not use the account themselves, but saveOrder files the order under
// its uid.
void addStoreScripts(ScriptRegistry& registry)
{
    registry.add("get_items.php", Identity::Account, getItems);
    registry.add("get_items_shippings.php", Identity::Account, getShippings);
    registry.add("save_order.php", Identity::Account, saveOrder);
}

} // namespace vl::refservice
