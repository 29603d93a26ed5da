#pragma once

#include "script_post.h"
#include "support/refservice_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace vl::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A running service with one complete account ("harbor", three notification addresses).
class ServiceTest : public ::testing::Test {
protected:
    ScriptReply post(const std::string& script, const Fields& fields)
    {
        return postScript(service.httpPort(), script, formBody(fields));
    }

    // "&uid=...&p=..." of the account, followed by `more`.
    Fields withIdentity(const Fields& more) const
    {
        Fields fields{{"uid", std::to_string(uid)}, {"p", account.password.toStdString()}};
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    }

    std::string shown() { return service.show(account.user).toStdString(); }

    // save_project2.php's fields for a project in the folder `ftpDir`.
    static Fields projectFields(const std::string& ftpDir, const std::string& name = "John Smith")
    {
        return {{"ftp_dir", ftpDir},
                {"date_started", "20240301091500120"},
                {"date_finished", "20240301104512345"},
                {"deceased_name", name},
                {"birth_date", "19400102000000000"},
                {"death_date", "20240227000000000"},
                {"visit_date", "20240302000000000"},
                {"family_member", "Jane Smith"},
                {"user_comment", "first line_._second line"}};
    }

    // Registers a project of the account; returns its id (0 when refused).
    qint64 saveProject(const std::string& ftpDir, const std::string& name = "John Smith")
    {
        const ScriptReply reply = post("save_project2.php", withIdentity(projectFields(ftpDir, name)));
        return reply.lines.size() == 3 && reply.lines[0] == "success" ? std::stoll(reply.lines[2]) : 0;
    }

    TestEnv env;
    RefServiceFixture service;
    const RefAccount account = sampleAccount(QStringLiteral("harbor"));
    const qint64 uid = service.addAccount(account);
};

} // namespace vl::test
