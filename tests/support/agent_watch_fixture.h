#pragma once

#include "fake_tray.h"
#include "refservice_fixture.h"
#include "test_context.h"

#include "agent/agent_state.h"
#include "agent/project_watch.h"

#include <QStringList>
#include <QTimer>

#include <memory>

namespace vl::test {

// The agent logged in to a reference service of its own with the account "harbor" (FTP folder "harbor"),
// with a tray that records what it shows. Its requests and transfers go through the transfer helper,
// as in the agent.
struct AgentFixture {
    RefServiceFixture service;
    RefAccount account = sampleAccount("harbor");
    TestEnv env;
    TestContext t{env};
    FakeTray tray;
    AgentSettings settings;
    AgentState state;

    // Adds the account and logs the agent in with it, its FTP space reached at `ftpAddress`.
    void loginAgent(const QString& ftpAddress);
};

// The agent's watch for completed projects: it downloads into a private default folder. One retry per
// tick, so a fault outlasts a tick.
struct AgentWatchFixture : AgentFixture {
    QTimer checkTimer;
    std::unique_ptr<ProjectWatch> watch;
    const QString tributes = env.root() + "Tributes/";

    // Logs the agent in (see loginAgent), with a check every three minutes and AutoDownload on; makes
    // the watch.
    void startWatch(const QString& ftpAddress);
    void setAutoDownload(bool on);
    // Registers a project and has the service produce it: its DVD file and its artwork file wait.
    // Returns the folder of the produced files, relative to the account's folder ("<folder>/Completed_Tribute/").
    QString completedProject(const QString& folder);
    // A file of the account's folder on the server, by its path relative to that folder.
    QString serverFile(const QString& relative) const;
    // The waiting-file reply's lines (seven a file).
    QStringList waitingNow();
};

} // namespace vl::test
