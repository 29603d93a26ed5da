/*
 * Outbox::add() ties the two copies of a mail together: the row is inserted first because its id
 * names the file, then emlText() builds the message, and the row gets the file's path. ofAccount()
 * reads the rows alone and leaves the files unopened.
 */
#include "refservice/mail_outbox.h"

#include "refservice/database.h"
#include "refservice/owner_only_file.h"

#include <ctime>

namespace vl::refservice {

namespace {

// gmtime_r() gives UTC, which is what makes the fixed +0000 true; the day and month names are
// English as long as the program keeps the "C" locale.
std::string nowRfc2822()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// Every line break (CR LF, LF or CR) as CR LF.
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // CR LF counts as one break, so its LF is skipped here; two LFs in a row still give
            // two line ends.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string emlText(const Mail& mail, const std::string& rfc2822Date)
{
    return "From: " + mail.from + "\r\nTo: " + mail.to + "\r\nReply-To: " + mail.replyTo + "\r\nSubject: "
        + mail.subject + "\r\nDate: " + rfc2822Date
        + "\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
        + withCrLf(mail.content) + "\r\n";
}

std::int64_t Outbox::add(std::int64_t uid, const Mail& mail)
{
    Transaction transaction(m_db);
    m_db.prepare("INSERT INTO outbox (uid, to_list, subject, from_list, reply_to, content, eml_file)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, '')")
        .bind(1, uid)
        .bind(2, mail.to)
        .bind(3, mail.subject)
        .bind(4, mail.from)
        .bind(5, mail.replyTo)
        .bind(6, mail.content)
        .run();
    // Read straight after the insert, since a later one on the same connection would change it.
    const std::int64_t id = m_db.lastInsertId();
    const std::string emlFile = "outbox/" + std::to_string(id) + ".eml";
    std::filesystem::create_directories(m_dataFolder / "outbox");
    replaceFileOwnerOnly(m_dataFolder / emlFile, emlText(mail, nowRfc2822()));
    m_db.prepare("UPDATE outbox SET eml_file = ?1 WHERE id = ?2").bind(1, emlFile).bind(2, id).run();
    // Reached only when the file is written and its path is stored; an exception before this point
    // leaves commit() uncalled.
    transaction.commit();
    return id;
}

std::vector<StoredMail> Outbox::ofAccount(std::int64_t uid)
{
    std::vector<StoredMail> mails;
    auto query = m_db.prepare("SELECT id, to_list, subject, from_list, reply_to, content, eml_file, received_at"
                              " FROM outbox WHERE uid = ?1 ORDER BY id");
    query.bind(1, uid);
    while (query.step())
        mails.push_back(StoredMail{query.integer(0),
                                   Mail{query.text(1), query.text(2), query.text(3), query.text(4), query.text(5)},
                                   query.text(6), query.text(7)});
    return mails;
}

} // namespace vl::refservice
