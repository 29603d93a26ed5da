/*
 * Checks messages passed by name: listen claims a name and title, find tells whether someone
 * listens there, and post leaves a text that the event loop later hands to the callback. One test
 * follows a name from its claim through a rival and two deliveries to its release, so its steps
 * depend on their order.
 */
#include "platform/messenger.h"
#include "support/test_env.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(Messenger, FindsListenersAndDeliversPostsThroughTheEventLoop)
{
    test::TestEnv env;
    // Declared before window, because the callback refers to it until window is destroyed.
    QStringList received;
    Messenger window;
    ASSERT_TRUE(window.listen(QStringLiteral("TfMain"), QStringLiteral("Vellora"),
                              [&](const QString& message) { received << message; }));

    EXPECT_TRUE(Messenger::find(QStringLiteral("TfMain")));
    EXPECT_TRUE(Messenger::find(QStringLiteral("TfMain"), QStringLiteral("VELLORA")));
    EXPECT_FALSE(Messenger::find(QStringLiteral("TfMain"), QStringLiteral("Another title")));
    EXPECT_FALSE(Messenger::find(QStringLiteral("TfAgent")));

    Messenger rival;
    EXPECT_FALSE(rival.listen(QStringLiteral("TfMain"), QStringLiteral("Vellora"), [](const QString&) {}))
        << "a live listener keeps its name";

    ASSERT_TRUE(Messenger::post(QStringLiteral("TfMain"), QStringLiteral("VLTrayCalled_Burn")));
    ASSERT_TRUE(Messenger::post(QStringLiteral("TfMain"), QStringLiteral("VL")));
    EXPECT_TRUE(received.isEmpty()) << "messages wait for the event loop, as posted messages do";
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received, (QStringList{QStringLiteral("VLTrayCalled_Burn"), QStringLiteral("VL")}));
    EXPECT_FALSE(Messenger::post(QStringLiteral("TfAgent"), QStringLiteral("VL")));
    // Refused for the line break, as TfMain does have a listener here.
    EXPECT_FALSE(Messenger::post(QStringLiteral("TfMain"), QStringLiteral("two\nlines")));

    window.stopListening();
    EXPECT_FALSE(Messenger::find(QStringLiteral("TfMain")));
    // The name refused to rival above is free now.
    EXPECT_TRUE(rival.listen(QStringLiteral("TfMain"), QStringLiteral("Vellora"), [](const QString&) {}));
}

} // namespace
} // namespace vl
