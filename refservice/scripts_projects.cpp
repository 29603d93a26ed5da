// The submission scripts: a project, its file list and its chosen themes.

#include "refservice/form_fields.h"
#include "refservice/path_rules.h"
#include "refservice/project_file_list.h"
#include "refservice/script_catalogue.h"
#include "refservice/service_context.h"

#include <algorithm>
#include <charconv>

namespace vl::refservice {

namespace {

// Four digits for the year, two each for month, day, hour, minute and second, three for
// milliseconds: 4 + 5 * 2 + 3 = 17.
constexpr size_t kStampDigits = 17;
// Counted in bytes, as std::string::size() does: a name of 250 bytes passes, one of 251 is
// refused.
constexpr size_t kMaxFolderName = 250;

// A 17-digit stamp (YYYYMMDDHHNNSSZZZ).
const std::string& requireStamp(const FormFields& fields, std::string_view name)
{
    const std::string& text = fields.require(name);
    if (text.size() != kStampDigits || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw FieldError("field " + std::string(name) + " is not a 17-digit stamp");
    return text;
}

// The calling account's project named by "project_id".
Project requireOwnProject(const ScriptCall& call)
{
    // A bad id or an unknown project leaves by FieldError, which dispatch() turns into an error
    // reply, so callers need no check of their own. The search is limited to the caller's uid.
    const std::int64_t projectId = call.fields.requireId("project_id");
    std::optional<Project> project = call.service.projects.find(call.account().uid, projectId);
    if (!project)
        throw FieldError("unknown project " + std::to_string(projectId));
    return *project;
}

// Stores a new project and returns its id as the third reply line; the file and theme scripts need
// that id as "project_id". Fields are checked one by one and the project is added last, so a
// refused request stores nothing.
ReplyLines saveProject(const ScriptCall& call)
{
    const FormFields& f = call.fields;
    Project project;
    project.uid = call.account().uid;
    project.ftpDir = f.require("ftp_dir");
    if (!isSafeName(project.ftpDir) || project.ftpDir.size() > kMaxFolderName)
        return errorReply("field ftp_dir is not a folder name");
    project.dateStarted = requireStamp(f, "date_started");
    project.dateFinished = requireStamp(f, "date_finished");
    // getUserProjects sends this value and family_member back as one reply line each; a line break
    // inside would shift all lines after it.
    project.deceasedName = f.requireSingleLine("deceased_name");
    project.birthDate = requireStamp(f, "birth_date");
    project.deathDate = requireStamp(f, "death_date");
    project.visitDate = requireStamp(f, "visit_date");
    project.familyMember = f.requireSingleLine("family_member");
    project.userComment = f.require("user_comment");
    const std::int64_t id = call.service.projects.add(project);
    return {"success", "1", std::to_string(id)};
}

// Ownership is settled before the list is parsed. The store receives both the text as sent and the
// parsed entries.
ReplyLines saveProjectFiles(const ScriptCall& call)
{
    const Project project = requireOwnProject(call);
    const std::string& text = call.fields.require("files");
    const FileListParse parse = parseProjectFileList(text);
    if (!parse.ok())
        return errorReply("malformed file list: " + parse.error);
    call.service.projects.setFiles(project.id, text, parse.entries);
    return {"success"};
}

// "12;7;30;": decimal ids, each followed by ";".
ReplyLines saveProjectThemes(const ScriptCall& call)
{
    const Project project = requireOwnProject(call);
    const std::string& text = call.fields.require("themes");
    std::vector<std::int64_t> ids;
    // Traced with "12;7;": at 0 finds the semicolon at 2 and reads 12, at 3 finds the one at 4 and
    // reads 7, then at is 5 and the loop ends. "12;7" is refused at offset 3. An empty text skips
    // the loop and sets an empty list.
    for (size_t at = 0; at < text.size();) {
        const size_t semicolon = text.find(';', at);
        std::int64_t id = 0;
        const char* const end = text.data() + (semicolon == std::string::npos ? text.size() : semicolon);
        const auto [stop, ec] = std::from_chars(text.data() + at, end, id);
        // stop must reach the semicolon, so "7x;" is refused; ec catches an entry without digits
        // and one too large for 64 bits. The first test also guards the step below, which needs a
        // real position.
        if (semicolon == std::string::npos || ec != std::errc() || stop != end || id < 1)
            return errorReply("malformed theme list at offset " + std::to_string(at));
        ids.push_back(id);
        at = semicolon + 1;
    }
    call.service.projects.setThemes(project.id, text, ids);
    return {"success"};
}

} // namespace

void addProjectScripts(ScriptRegistry& registry)
{
    registry.add("save_project2.php", Identity::Account, saveProject);
    registry.add("save_project_files2.php", Identity::Account, saveProjectFiles);
    registry.add("save_project_themes2.php", Identity::Account, saveProjectThemes);
}

} // namespace vl::refservice
