// The virtual machine's own lines reach standard error through the
// session's notice channel while a session runs, and straight when none
// does, also after one has ended.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/machine_notices.h"
#include "platform/pc/not_handled.h"
#include "platform/run/session.h"
#include "tests/support/machine_settings.h"

namespace {

TEST(MachineNotices, ReachStandardErrorOnceAKindWithASessionAndAfterIt)
{
    auto session = std::make_unique<run::Session>(test_support::quiet_machine_settings());
    testing::internal::CaptureStderr();
    pc::log_not_handled("a test's mode");
    pc::log_not_handled("a test's mode");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "virtual machine: not handled: a test's mode\n");

    session.reset();
    testing::internal::CaptureStderr();
    pc::machine_notice("virtual machine: after the session");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "virtual machine: after the session\n");
    pc::clear_not_handled_log();
}

}  // namespace
