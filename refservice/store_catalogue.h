#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::refservice {

class Database;

// One item of the supplies store. Money values are decimal texts with "." ("12.5").
struct StoreItem {
    std::int64_t id = 0;
    std::string itemNo;
    std::vector<std::string> info;  // the description's lines
    std::int64_t quantityStep = 0;
    std::int64_t minQuantity = 0;
    std::string price;
    std::string priceText;
    std::string pictureFile;  // below the HTTP folder "store/"
};

struct ShippingRule {
    std::int64_t itemId = 0;
    std::int64_t fromQuantity = 0;
    std::int64_t toQuantity = 0;
    std::string charge;
};

// The item's reply lines: id, item number, the line the reader skips, the description lines,
// "end_item_info", quantity step, minimum quantity, price, price text, picture address.
std::vector<std::string> itemLines(const StoreItem& item, const std::string& httpAddress);
// The rule's four reply lines: item id, from quantity, to quantity, charge.
std::vector<std::string> shippingLines(const ShippingRule& rule);

// The store's items and shipping rules.
class StoreCatalogue final {
public:
    explicit StoreCatalogue(Database& db) : m_db(db) {}

    // Adds the item, or replaces the one with its id (and drops its rules). Throws
    // std::invalid_argument for values that would break the reply lines.
    void putItem(const StoreItem& item);
    void addRule(const ShippingRule& rule);
    // Removes every item and rule.
    void clear();
    std::vector<StoreItem> items();
    std::vector<ShippingRule> rules();
    bool hasItem(std::int64_t id);

private:
    Database& m_db;
};

} // namespace vl::refservice
