/*
 * Checks that a lock name is taken by its first holder and free again once that holder is
 * destroyed.
 */
#include "platform/instance_lock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace vl {
namespace {

TEST(InstanceLock, SecondHolderSeesTheFirstUntilItEnds)
{
    test::TestEnv env;
    auto first = std::make_unique<InstanceLock>(QStringLiteral("Vellora"));
    EXPECT_FALSE(first->alreadyExisted());
    // This temporary ends with the statement, so it does not hold the name later.
    EXPECT_TRUE(InstanceLock(QStringLiteral("Vellora")).alreadyExisted());
    EXPECT_FALSE(InstanceLock(QStringLiteral("VelloraAgent")).alreadyExisted()) << "names are separate locks";

    first.reset();
    EXPECT_FALSE(InstanceLock(QStringLiteral("Vellora")).alreadyExisted());
}

} // namespace
} // namespace vl
