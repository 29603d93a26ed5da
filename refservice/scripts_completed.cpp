// The completed files: the project list of the Download page, the agent's two waiting-file lists,
// and the download report that takes a file off the waiting list.

#include "refservice/completed_folder.h"
#include "refservice/form_fields.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

#include <map>
#include <set>

namespace vl::refservice {

namespace {

// "success", the number of groups, then the groups one after another.
template <typename MakeGroup>
ReplyLines fileGroups(const ScriptCall& call, bool waitingOnly, MakeGroup makeGroup)
{
    const std::int64_t uid = call.account().uid;
    // Indexed by id, so that the loop below finds a file's project without one query per file.
    std::map<std::int64_t, Project> projects;
    for (Project& project : call.service.projects.ofAccount(uid))
        projects.emplace(project.id, std::move(project));
    const std::vector<CompletedFile> files = call.service.completed.ofAccount(uid, waitingOnly);

    // The count is of files, not of lines: two files listed by getWaitingFiles give "success", "2"
    // and then 14 lines.
    ReplyLines reply{"success", std::to_string(files.size())};
    for (const CompletedFile& file : files) {
        // at() throws if a file names a project that is not among the account's own; dispatch()
        // turns that into a 500 reply. The groups have no separator between them, so makeGroup
        // must return the same number of lines for each file.
        const ReplyLines group = makeGroup(projects.at(file.projectId), file);
        reply.insert(reply.end(), group.begin(), group.end());
    }
    return reply;
}

// The project flag is 1 while a file of the project still waits: its entries show the "new" pictures.
ReplyLines getUserProjects(const ScriptCall& call)
{
    // Gathered before the groups are built, because the flag belongs to the project and not to the
    // file: if one of a project's two files still waits, both groups carry "1". The set absorbs
    // projects with several waiting files.
    std::set<std::int64_t> withWaitingFiles;
    for (const CompletedFile& file : call.service.completed.ofAccount(call.account().uid, true))
        withWaitingFiles.insert(file.projectId);
    // Lists waiting and already fetched files alike, 12 lines each. The lambda may hold the set by
    // reference because fileGroups calls it only before returning.
    return fileGroups(call, false, [&withWaitingFiles](const Project& project, const CompletedFile& file) {
        return ReplyLines{std::to_string(project.id),
                          withWaitingFiles.count(project.id) > 0 ? "1" : "0",
                          project.ftpDir,
                          project.familyMember,
                          project.dateFinished,
                          project.deceasedName,
                          project.birthDate,
                          project.deathDate,
                          std::to_string(file.id),
                          std::to_string(file.isVideo),
                          std::to_string(file.isCaseCover),
                          completedServerFolder(project.ftpDir) + "/" + file.name};
    });
}

// Seven lines per file, and only files that still wait. Folder and file name are separate lines
// here, while getUserProjects joins them with a slash.
ReplyLines getWaitingFiles(const ScriptCall& call)
{
    return fileGroups(call, true, [](const Project& project, const CompletedFile& file) {
        return ReplyLines{std::to_string(project.id),      std::to_string(file.id),
                          std::to_string(file.isVideo),    std::to_string(file.isCaseCover),
                          project.deceasedName,            completedServerFolder(project.ftpDir),
                          file.name};
    });
}

// Six lines per file: those of getWaitingFiles without the deceased's name, and for all completed
// files instead of the waiting ones.
ReplyLines getDownloadableFiles(const ScriptCall& call)
{
    return fileGroups(call, false, [](const Project& project, const CompletedFile& file) {
        return ReplyLines{std::to_string(project.id),   std::to_string(file.id),
                          std::to_string(file.isVideo), std::to_string(file.isCaseCover),
                          completedServerFolder(project.ftpDir), file.name};
    });
}

ReplyLines saveProjectDownload(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    // Braced initialisers are evaluated from left to right, so with several bad fields the first
    // one in this order is reported.
    const Download download{f.requireId("project_id"), f.requireId("file_id"), f.requireFlag("is_video"),
                            f.requireFlag("is_casecover"), {}};
    // The lookup includes the caller's uid, so knowing the ids is not enough to report a download;
    // nothing is recorded when it finds no file.
    if (!call.service.completed.find(call.account().uid, download.projectId, download.fileId))
        return errorReply("unknown file " + std::to_string(download.fileId) + " of project "
                          + std::to_string(download.projectId));
    call.service.completed.recordDownload(call.account().uid, download);
    return {"success"};
}

} // namespace

// Identity::Account is required for all four: each function reads the caller's uid, directly or
// through fileGroups.
void addCompletedScripts(ScriptRegistry& registry)
{
    registry.add("get_user_projects2.php", Identity::Account, getUserProjects);
    registry.add("get_user_projects_files_for_dload.php", Identity::Account, getWaitingFiles);
    registry.add("get_user_projects_files_for_dload_all.php", Identity::Account, getDownloadableFiles);
    registry.add("save_project_download.php", Identity::Account, saveProjectDownload);
}

} // namespace vl::refservice
