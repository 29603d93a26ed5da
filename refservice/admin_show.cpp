// "show": an account and everything its clients sent, as text for tests and people.

#include "refservice/admin_commands.h"
#include "refservice/admin_support.h"
#include "refservice/command_line.h"
#include "refservice/service_context.h"
#include "refservice/service_database.h"

#include <iostream>

namespace vl::refservice {

namespace {

// Each section loads its whole list before printing, so the count in the heading matches the
// entries below it. An account that sent nothing still gets its three headings, each with 0.
void printActivity(ServiceContext& service, std::int64_t uid)
{
    const std::vector<StoredEvent> events = service.activity.events(uid);
    std::cout << "events: " << events.size() << "\n";
    for (const StoredEvent& stored : events)
        std::cout << "  " << stored.event.stamp << ' ' << stored.event.code << " (" << stored.source << ")\n";
    const std::vector<StoredLog> logs = service.activity.logs(uid);
    std::cout << "logs: " << logs.size() << "\n";
    // Log text goes out as stored, without indentation. The "--- log received" line is what
    // separates one log from the next when a text spans several lines.
    for (const StoredLog& log : logs)
        std::cout << "--- log received " << log.receivedAt << "\n" << log.text << "\n";
    const std::vector<BugReport> reports = service.activity.bugReports(uid);
    std::cout << "bug reports: " << reports.size() << "\n";
    for (const BugReport& report : reports)
        std::cout << "  title: " << report.title << "\n  desc_file: " << report.descriptionFile
                  << "\n  screenshot_file: " << report.screenshotFile << "\n";
}

void printProjects(ServiceContext& service, std::int64_t uid)
{
    const std::vector<Project> projects = service.projects.ofAccount(uid);
    // Passing false asks for files already downloaded as well as waiting ones. One query covers
    // the whole account, and the loop below shares its result among the projects.
    const std::vector<CompletedFile> produced = service.completed.ofAccount(uid, false);
    std::cout << "projects: " << projects.size() << "\n";
    for (const Project& p : projects) {
        std::cout << "  project " << p.id << ": " << p.ftpDir << "\n"
                  << "    deceased_name: " << p.deceasedName << "\n"
                  << "    date_started: " << p.dateStarted << "\n"
                  << "    date_finished: " << p.dateFinished << "\n"
                  << "    birth_date: " << p.birthDate << "\n"
                  << "    death_date: " << p.deathDate << "\n"
                  << "    visit_date: " << p.visitDate << "\n"
                  << "    family_member: " << p.familyMember << "\n"
                  << "    user_comment: " << p.userComment << "\n"
                  << "    themes: " << p.themesText << "\n";
        const std::vector<ProjectFileEntry> files = service.projects.files(p.id);
        std::cout << "    files: " << files.size() << "\n";
        for (const ProjectFileEntry& file : files)
            std::cout << "      " << file.type << ' ' << file.size << ' ' << file.path << "\n";
        // The list mixes the files of all the account's projects, so each project scans it in full
        // and prints its own. With 3 projects and 10 files that makes 30 comparisons but no
        // further query. The order by file id set in ofAccount() is kept.
        for (const CompletedFile& file : produced)
            if (file.projectId == p.id)
                std::cout << "    completed file " << file.id << ": " << file.name << " is_video=" << file.isVideo
                          << " is_casecover=" << file.isCaseCover << (file.waiting ? " waiting" : " downloaded") << "\n";
    }
    // This is the history of reports, while the "waiting" or "downloaded" word above is the
    // present state. recordDownload() adds a row on each call, and produce() leaves those rows
    // alone. A file downloaded and then produced again therefore reads "waiting" above and still
    // has its entry here.
    const std::vector<Download> downloads = service.completed.downloads(uid);
    std::cout << "downloads: " << downloads.size() << "\n";
    for (const Download& d : downloads)
        std::cout << "  project " << d.projectId << " file " << d.fileId << " is_video=" << d.isVideo
                  << " is_casecover=" << d.isCaseCover << "\n";
}

void printOrdersAndMails(ServiceContext& service, std::int64_t uid)
{
    const std::vector<Order> orders = service.orders.ofAccount(uid);
    std::cout << "orders: " << orders.size() << "\n";
    for (const Order& order : orders) {
        std::cout << "  order " << order.id << ": order_sum=" << order.orderSum << " shipping=" << order.shipping
                  << " total=" << order.total << "\n    items: " << order.items << "\n";
        // The order's item text has been printed as one string just above; these are the separate
        // line entries of the same order. An order without entries prints nothing here.
        for (const OrderLine& line : order.lines)
            std::cout << "    item " << line.itemId << " quantity=" << line.quantity << " price=" << line.price
                      << " shipping=" << line.shipping << "\n";
    }
    const std::vector<StoredMail> mails = service.outbox.ofAccount(uid);
    std::cout << "mails: " << mails.size() << "\n";
    // The mail body is printed unindented between two marker lines, because it may contain line
    // breaks of its own and the end would otherwise be hard to find.
    for (const StoredMail& stored : mails)
        std::cout << "  mail " << stored.id << " (" << stored.emlFile << ")\n"
                  << "    to: " << stored.mail.to << "\n    subject: " << stored.mail.subject
                  << "\n    from: " << stored.mail.from << "\n    replyto: " << stored.mail.replyTo
                  << "\n--- mail_content\n"
                  << stored.mail.content << "\n--- end\n";
}

} // namespace

// Everything that can reject the command line or the account runs before the first print. A
// missing option, a database that cannot be opened or an unknown user thus ends in an exception
// with no partial listing on the output.
int runShow(const std::vector<std::string>& args)
{
    const CommandLine options(args, {"data", "user"});
    const DataFolder folder = dataFolderOf(options);
    // ExistingOnly makes a mistyped --data fail instead of leaving a new, empty database behind.
    auto db = openServiceDatabase(folder, Database::Open::ExistingOnly);
    // The context is built on *db, so it is declared after db and is destroyed before it.
    ServiceContext service(*db, folder, {});
    const Account account = requireAccount(service.accounts, options);

    printAccount(std::cout, account);
    printFuneralHome(std::cout, service.funeralHomes.find(account.uid));
    printActivity(service, account.uid);
    printProjects(service, account.uid);
    printOrdersAndMails(service, account.uid);
    // The lines above end in "\n", which does not flush by itself, so the text is pushed out once
    // here.
    std::cout << std::flush;
    return 0;
}

} // namespace vl::refservice
