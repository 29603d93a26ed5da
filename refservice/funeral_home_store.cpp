/*
 * Stores one set of contact details per account uid in the table funeral_homes: save() writes a
 * whole row, and find() reads it back or returns nullopt when the uid has none.
 */
#include "refservice/funeral_home_store.h"

#include "refservice/database.h"

namespace vl::refservice {

void FuneralHomeStore::save(std::int64_t uid, const FuneralHome& home)
{
    m_db.prepare("INSERT OR REPLACE INTO funeral_homes (uid, name, contact_name, email, phone, address, state, city,"
                 " zip) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(1, uid)
        .bind(2, home.name)
        .bind(3, home.contactName)
        .bind(4, home.email)
        .bind(5, home.phone)
        .bind(6, home.address)
        .bind(7, home.state)
        .bind(8, home.city)
        .bind(9, home.zip)
        .run();
}

std::optional<FuneralHome> FuneralHomeStore::find(std::int64_t uid)
{
    auto query = m_db.prepare(
        "SELECT name, contact_name, email, phone, address, state, city, zip FROM funeral_homes WHERE uid = ?1");
    query.bind(1, uid);
    if (!query.step())
        return std::nullopt;
    // Filled by position: the SELECT order must match the field order of FuneralHome, and since
    // all are strings, a swap would still compile.
    return FuneralHome{query.text(0), query.text(1), query.text(2), query.text(3),
                       query.text(4), query.text(5), query.text(6), query.text(7)};
}

} // namespace vl::refservice
