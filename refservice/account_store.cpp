/*
 * Keeps accounts in two tables, one row per account and one row per notification address, joined
 * by uid. Lookups run a query built on the shared column list, turn the row into an Account and
 * then fetch its addresses with a second query. The password hash never enters an Account: login
 * and verify find the account first, then read the hash separately and compare. Adding validates
 * first and then does all its database work inside one transaction.
 */
#include "refservice/account_store.h"

#include "refservice/database.h"
#include "refservice/password_hash.h"

#include <string>

namespace vl::refservice {

namespace {

// The column order is what readAccount relies on by index, so change both together. The trailing
// space lets a WHERE or ORDER BY clause be appended directly.
constexpr std::string_view kAccountColumns =
    "SELECT uid, user_name, ftp_user, ftp_password, ftp_dir, mail_server, mail_user, mail_password FROM accounts ";

// Leaves notifyAddresses empty, since they live in another table; firstAccount and all fill them
// in.
Account readAccount(const Statement& row)
{
    Account account;
    account.uid = row.integer(0);
    account.user = row.text(1);
    account.ftpUser = row.text(2);
    account.ftpPassword = row.text(3);
    account.ftpDir = row.text(4);
    account.mailServer = row.text(5);
    account.mailUser = row.text(6);
    account.mailPassword = row.text(7);
    return account;
}

} // namespace

std::int64_t AccountStore::add(const NewAccount& account)
{
    if (const std::string problem = newAccountProblem(account); !problem.empty())
        throw AccountError(problem);

    // The search for taken names and all inserts share this transaction, and commit comes last, so
    // an account is not committed without its addresses.
    Transaction transaction(m_db);
    // The selected comparison tells which name clashed: 1 when the row found has this user name, 0
    // when it matched by FTP user alone.
    auto taken = m_db.prepare("SELECT user_name = ?1 FROM accounts WHERE user_name = ?1 OR ftp_user = ?2");
    taken.bind(1, account.user).bind(2, account.ftpUser);
    if (taken.step())
        throw AccountError(taken.integer(0) ? "the user name '" + account.user + "' is taken"
                                            : "the FTP user '" + account.ftpUser + "' is taken");

    m_db.prepare("INSERT INTO accounts (user_name, password_hash, ftp_user, ftp_password, ftp_dir, mail_server,"
                 " mail_user, mail_password) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, account.user)
        .bind(2, hashPassword(account.password))
        .bind(3, account.ftpUser)
        .bind(4, account.ftpPassword)
        .bind(5, account.ftpDir)
        .bind(6, account.mailServer)
        .bind(7, account.mailUser)
        .bind(8, account.mailPassword)
        .run();
    // Must be read before the address rows go in, because a further insert would change the last
    // insert id.
    const std::int64_t uid = m_db.lastInsertId();

    // Positions count from 0 in the order given, and notifyAddresses sorts by them to return the
    // same order.
    std::int64_t position = 0;
    for (const std::string& address : account.notifyAddresses)
        m_db.prepare("INSERT INTO notify_addresses (uid, position, address) VALUES (?1, ?2, ?3)")
            .bind(1, uid)
            .bind(2, position++)
            .bind(3, address)
            .run();
    transaction.commit();
    return uid;
}

std::optional<Account> AccountStore::firstAccount(Statement& query)
{
    if (!query.step())
        return std::nullopt;
    Account account = readAccount(query);
    account.notifyAddresses = notifyAddresses(account.uid);
    return account;
}

std::optional<Account> AccountStore::findByUser(std::string_view user)
{
    auto query = m_db.prepare(std::string(kAccountColumns) + "WHERE user_name = ?1");
    query.bind(1, user);
    return firstAccount(query);
}

std::optional<Account> AccountStore::findByUid(std::int64_t uid)
{
    auto query = m_db.prepare(std::string(kAccountColumns) + "WHERE uid = ?1");
    query.bind(1, uid);
    return firstAccount(query);
}

std::optional<Account> AccountStore::login(std::string_view user, std::string_view password)
{
    std::optional<Account> account = findByUser(user);
    // An unknown user and a wrong password give the same empty result, so the caller cannot tell
    // them apart.
    if (!account || !verifyPassword(passwordHash(account->uid), password))
        return std::nullopt;
    return account;
}

std::optional<Account> AccountStore::verify(std::int64_t uid, std::string_view password)
{
    std::optional<Account> account = findByUid(uid);
    if (!account || !verifyPassword(passwordHash(uid), password))
        return std::nullopt;
    return account;
}

std::vector<Account> AccountStore::all()
{
    std::vector<Account> accounts;
    auto query = m_db.prepare(std::string(kAccountColumns) + "ORDER BY uid");
    while (query.step())
        accounts.push_back(readAccount(query));
    // Addresses are fetched in a second pass, once the account query has been read to its end, so
    // the two queries do not interleave.
    for (Account& account : accounts)
        account.notifyAddresses = notifyAddresses(account.uid);
    return accounts;
}

// Gives an empty string when the uid has no row; login and verify ask only after they have found
// the account.
std::string AccountStore::passwordHash(std::int64_t uid)
{
    auto query = m_db.prepare("SELECT password_hash FROM accounts WHERE uid = ?1");
    query.bind(1, uid);
    return query.step() ? query.text(0) : std::string();
}

std::vector<std::string> AccountStore::notifyAddresses(std::int64_t uid)
{
    std::vector<std::string> addresses;
    auto query = m_db.prepare("SELECT address FROM notify_addresses WHERE uid = ?1 ORDER BY position");
    query.bind(1, uid);
    while (query.step())
        addresses.push_back(query.text(0));
    return addresses;
}

} // namespace vl::refservice
