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
        Fields fields{{"uid", std::to_string(uid)}, {"p", spec.password.toStdString()}};
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    }

    std::string shown() { return service.show(spec.user).toStdString(); }

    TestEnv env;
    RefServiceFixture service;
    const RefAccountSpec spec = sampleAccount(QStringLiteral("harbor"));
    const qint64 uid = service.addAccount(spec);
};

} // namespace vl::test
