#pragma once

#include "refservice_fixture.h"
#include "test_context.h"

#include <QString>

namespace vl {
struct ProjectState;
}

namespace vl::test {

inline const QString kProjectName = QStringLiteral("Anna_Lind_2026_2_20");
inline const QString kRetry = QStringLiteral("Project info not saved!\r\nRetry?");
inline const QString kConnectionFailurePrefix =
    QStringLiteral("Login to Vellora Online failed!\r\nConnection could not be establshed!");

// Harbor Funeral Home logged in to a reference service of its own as "harbor", ready to submit Anna
// Lind's project from its default folder.
struct SubmissionFixture {
    RefServiceFixture service;
    const RefAccount account = sampleAccount("harbor");
    TestEnv env;
    TestContext t{env};
    const QString folder = env.root() + "Tributes/" + kProjectName + "/";

    SubmissionFixture();

    // Adds `user` to the service and logs the context in with it, as a login leaves the session.
    void signIn(const RefAccount& user);
    // Anna Lind's project as the New Tribute page leaves it: the folder with its six members (one in
    // a sub-folder of Attached_Photos) and an empty Completed_Tribute, and the record in `state`.
    void makeProject(ProjectState& state, const QString& themes) const;
    // The project's folder in `user`'s FTP space on the server.
    QString serverFolder(const RefAccount& user) const;
};

} // namespace vl::test
