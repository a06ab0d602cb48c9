#include <gtest/gtest.h>

#include "framework/Plugin.h"

// The line is exactly: "[plugin] ", the printf-formatted message, a line feed.
TEST(Diagnostic, WritesOneExactLineToStandardError) {
    struct {
        const char* what;
        void (*write)();
        const char* expected;
    } const cases[] = {
        {"plain text", [] { rux::logDiagnostic("VornOut: parameter count mismatch"); },
         "[plugin] VornOut: parameter count mismatch\n"},
        {"conversions", [] { rux::logDiagnostic("%d of %s at %.1f%%", 3, "four", 12.34); },
         "[plugin] 3 of four at 12.3%\n"},
        {"empty", [] { rux::logDiagnostic("%s", ""); }, "[plugin] \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        c.write();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.what;
    }
}
