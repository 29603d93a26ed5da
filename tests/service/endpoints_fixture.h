#pragma once

#include "support/qstring_printer.h"
#include "support/refservice_fixture.h"
#include "support/test_context.h"

#include "service/tribute_submission.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vl::test {

using Fields = QList<QPair<QString, QString>>;

// One field per line, "name=value", so a mismatch shows as a readable diff.
QString fieldsText(const Fields& fields);

// A logged-in main program (account "harbor") against its own reference service, with the job
// texts it showed in the third status panel recorded.
struct EndpointsTest : ::testing::Test {
    RefServiceFixture service;
    TestEnv env;
    TestContext t{env};
    qint64 uid = 0;
    QStringList jobTexts;

    void SetUp() override;

    // What the service received from the last request to `script`.
    QString received(const QString& script) const { return fieldsText(service.lastRequestFields(script)); }
    // The identity fields followed by `more`, as the service records them.
    QString expected(const Fields& more = {}) const;
    QStringList shownTexts() const { return t.dialogs->texts(); }
    QString activityLog() const;

    static TributeSubmission sampleTribute();
    // Registers sampleTribute() with the service and returns its new project id.
    qint64 registerProject();
};

} // namespace vl::test
