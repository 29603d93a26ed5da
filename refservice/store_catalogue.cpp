/*
 * Keeps the store's items and shipping rules in two tables and turns them into the lines of a
 * reply. putItem and addRule check the texts before they write, because itemLines and
 * shippingLines put them out unescaped and check nothing. A description is a list of lines in
 * memory and one newline-joined text in the table. Rules refer to an item by its id, and putItem
 * deletes those already there, so an item has to be put before its rules are added.
 */
#include "refservice/store_catalogue.h"

#include "refservice/database.h"
#include "refservice/money_text.h"
#include "refservice/path_rules.h"

#include <algorithm>
#include <stdexcept>

namespace vl::refservice {

namespace {

// Ends the description in the reply, which carries no line count; putItem therefore refuses it as
// a description line.
constexpr std::string_view kEndOfInfo = "end_item_info";

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Keeps empty pieces: "a\n\nb" gives "a", "" and "b". The result is never empty, as an empty text
// gives one empty line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> itemLines(const StoreItem& item, const std::string& httpAddress)
{
    std::vector<std::string> lines{"item_id=" + std::to_string(item.id), "item_no=" + item.itemNo, "item_info="};
    lines.insert(lines.end(), item.info.begin(), item.info.end());
    lines.insert(lines.end(), {std::string(kEndOfInfo), "quantity_step=" + std::to_string(item.quantityStep),
                               "min_quantity=" + std::to_string(item.minQuantity), "price=" + item.price,
                               "price_text=" + item.priceText, "picture_url=" + httpAddress + "store/" + item.pictureFile});
    return lines;
}

std::vector<std::string> shippingLines(const ShippingRule& rule)
{
    return {"item_id=" + std::to_string(rule.itemId), "from_quantity=" + std::to_string(rule.fromQuantity),
            "to_quantity=" + std::to_string(rule.toQuantity), "charge=" + rule.charge};
}

void StoreCatalogue::putItem(const StoreItem& item)
{
    // A description needs at least one line, and a line equal to the end marker would cut it short
    // for the reader.
    const bool infoOk = !item.info.empty() && std::all_of(item.info.begin(), item.info.end(), [](const std::string& l) {
        return isSingleLine(l) && l != kEndOfInfo;
    });
    if (!infoOk || !isSingleLine(item.itemNo) || !isSingleLine(item.priceText) || !isMoneyText(item.price)
        || !isSafeName(item.pictureFile))
        throw std::invalid_argument("store item " + std::to_string(item.id) + " has values that break its lines");
    // Starts after the checks, so a refused item leaves the stored one and its rules as they were.
    // One transaction holds both statements, so the rules are not dropped without the new item
    // being written.
    Transaction transaction(m_db);
    // Rules made for the former item would otherwise apply to the new one under the same id.
    m_db.prepare("DELETE FROM shipping_rules WHERE item_id = ?1").bind(1, item.id).run();
    m_db.prepare("INSERT OR REPLACE INTO store_items (id, item_no, info, quantity_step, min_quantity, price, price_text,"
                 " picture_file) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, item.id)
        .bind(2, item.itemNo)
        .bind(3, joinLines(item.info))
        .bind(4, item.quantityStep)
        .bind(5, item.minQuantity)
        .bind(6, item.price)
        .bind(7, item.priceText)
        .bind(8, item.pictureFile)
        .run();
    transaction.commit();
}

void StoreCatalogue::addRule(const ShippingRule& rule)
{
    // The id and the quantities are integers and cannot break a line, so only the charge needs a
    // check.
    if (!isMoneyText(rule.charge))
        throw std::invalid_argument("a shipping charge must be a decimal amount");
    m_db.prepare("INSERT INTO shipping_rules (item_id, from_quantity, to_quantity, charge) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, rule.itemId)
        .bind(2, rule.fromQuantity)
        .bind(3, rule.toQuantity)
        .bind(4, rule.charge)
        .run();
}

void StoreCatalogue::clear()
{
    Transaction transaction(m_db);
    m_db.prepare("DELETE FROM shipping_rules").run();
    m_db.prepare("DELETE FROM store_items").run();
    transaction.commit();
}

std::vector<StoreItem> StoreCatalogue::items()
{
    std::vector<StoreItem> items;
    // The columns stand in the order of StoreItem's members, which are filled by position. Reading
    // counts columns from 0, while bind counts from 1.
    auto query = m_db.prepare("SELECT id, item_no, info, quantity_step, min_quantity, price, price_text, picture_file"
                              " FROM store_items ORDER BY id");
    while (query.step())
        items.push_back(StoreItem{query.integer(0), query.text(1), splitLines(query.text(2)), query.integer(3),
                                  query.integer(4), query.text(5), query.text(6), query.text(7)});
    return items;
}

std::vector<ShippingRule> StoreCatalogue::rules()
{
    std::vector<ShippingRule> rules;
    // Sorted by the rule's own id, not by item_id, so the rules of one item need not stand
    // together.
    auto query = m_db.prepare("SELECT item_id, from_quantity, to_quantity, charge FROM shipping_rules ORDER BY id");
    while (query.step())
        rules.push_back(ShippingRule{query.integer(0), query.integer(1), query.integer(2), query.text(3)});
    return rules;
}

bool StoreCatalogue::hasItem(std::int64_t id)
{
    // The selected 1 is never read; whether a row comes back is the answer.
    auto query = m_db.prepare("SELECT 1 FROM store_items WHERE id = ?1");
    query.bind(1, id);
    return query.step();
}

} // namespace vl::refservice
