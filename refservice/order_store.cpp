/*
 * Reads the item text of an order into lines and keeps orders in two tables, one row per order and
 * one per line. The parser and the store do not call each other: add() takes the lines already in
 * the Order and saves the raw text beside them without comparing the two.
 */
#include "refservice/order_store.h"

#include "refservice/database.h"
#include "refservice/money_text.h"

#include <array>
#include <charconv>

namespace vl::refservice {

namespace {

// readGroup relies on this order: values 0 and 1 are counts, 2 and 3 are money.
constexpr std::array<std::string_view, 4> kKeys = {"item_id=", "quantity=", "price=", "shipping="};

bool readCount(std::string_view text, std::int64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so comparing the end refuses
    // "12x"; a number too large for 64 bits is reported in ec.
    return !text.empty() && text.front() != '-' && ec == std::errc() && end == text.data() + text.size() && value > 0;
}

// One group's inside: the four "key=value" parts separated by ";".
bool readGroup(std::string_view inside, OrderLine& line)
{
    std::array<std::string_view, 4> values;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // The last part takes all that is left, so a surplus ";" lands in the shipping value and
        // isMoneyText refuses it.
        const size_t end = i + 1 < kKeys.size() ? inside.find(';') : inside.size();
        if (end == std::string_view::npos)
            return false;
        const std::string_view part = inside.substr(0, end);
        if (part.substr(0, kKeys[i].size()) != kKeys[i])
            return false;
        values[i] = part.substr(kKeys[i].size());
        // The last part has no ";" behind it, and removing one character more than the view holds
        // would be undefined.
        inside.remove_prefix(end < inside.size() ? end + 1 : end);
    }
    // Set before the checks, so after a false return the line may be half filled; parseOrderItems
    // discards it.
    line.price = std::string(values[2]);
    line.shipping = std::string(values[3]);
    return readCount(values[0], line.itemId) && readCount(values[1], line.quantity) && isMoneyText(values[2])
        && isMoneyText(values[3]);
}

} // namespace

OrderItemsParse parseOrderItems(std::string_view text)
{
    OrderItemsParse result;
    size_t at = 0;
    while (at < text.size()) {
        // In "<item_id=5;quantity=2;price=3;shipping=1>" the ">" is at offset 40, so the next
        // group must start at 41.
        const size_t close = text.find('>', at);
        OrderLine line;
        if (text[at] != '<' || close == std::string_view::npos || !readGroup(text.substr(at + 1, close - at - 1), line)) {
            result.error = "malformed item group at offset " + std::to_string(at);
            // A fault in a late group also drops the good ones before it, so no partial order is
            // returned.
            result.lines.clear();
            return result;
        }
        result.lines.push_back(std::move(line));
        at = close + 1;
    }
    return result;
}

std::int64_t OrderStore::add(std::int64_t uid, const Order& order)
{
    Transaction transaction(m_db);
    m_db.prepare("INSERT INTO orders (uid, items, order_sum, shipping, total) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, uid)
        .bind(2, order.items)
        .bind(3, order.orderSum)
        .bind(4, order.shipping)
        .bind(5, order.total)
        .run();
    // Must be read before the lines are inserted, since each of those inserts changes the last id.
    const std::int64_t id = m_db.lastInsertId();
    for (const OrderLine& line : order.lines)
        m_db.prepare("INSERT INTO order_lines (order_id, item_id, quantity, price, shipping) VALUES (?1, ?2, ?3, ?4, ?5)")
            .bind(1, id)
            .bind(2, line.itemId)
            .bind(3, line.quantity)
            .bind(4, line.price)
            .bind(5, line.shipping)
            .run();
    transaction.commit();
    return id;
}

std::vector<Order> OrderStore::ofAccount(std::int64_t uid)
{
    std::vector<Order> orders;
    auto query = m_db.prepare(
        "SELECT id, items, order_sum, shipping, total, received_at FROM orders WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    while (query.step())
        orders.push_back(Order{query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4),
                               query.text(5), {}});
    for (Order& order : orders) {
        auto lines = m_db.prepare(
            "SELECT item_id, quantity, price, shipping FROM order_lines WHERE order_id = ?1 ORDER BY id");
        lines.bind(1, order.id);
        while (lines.step())
            order.lines.push_back({lines.integer(0), lines.integer(1), lines.text(2), lines.text(3)});
    }
    return orders;
}

} // namespace vl::refservice
