#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::refservice {

class Database;

struct OrderLine {
    std::int64_t itemId = 0;
    std::int64_t quantity = 0;
    std::string price;
    std::string shipping;

    bool operator==(const OrderLine&) const = default;
};

struct OrderItemsParse {
    std::vector<OrderLine> lines;
    std::string error;  // empty when the whole text was read

    bool ok() const { return error.empty(); }
};

// Reads the order's item text: groups "<item_id=N;quantity=N;price=M;shipping=M>" one after another,
// nothing between them; quantities of 1 or more; money as isMoneyText. The empty text has no lines.
OrderItemsParse parseOrderItems(std::string_view text);

struct Order {
    std::int64_t id = 0;
    std::string items;  // the text as sent
    std::string orderSum;
    std::string shipping;
    std::string total;
    std::string receivedAt;
    std::vector<OrderLine> lines;
};

class OrderStore final {
public:
    explicit OrderStore(Database& db) : m_db(db) {}

    std::int64_t add(std::int64_t uid, const Order& order);
    std::vector<Order> ofAccount(std::int64_t uid);

private:
    Database& m_db;
};

} // namespace vl::refservice
