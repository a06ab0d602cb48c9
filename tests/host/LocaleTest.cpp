// Parameter texts in a host process whose numeric locale writes a decimal
// comma, as hosts on a German, French or Italian desktop run: the plug-in
// shows what it shows in the C locale and reads a typed value with either
// separator.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "PluginHarness.h"

namespace {

constexpr int32_t kVolume = 0;
constexpr int32_t kVorn = 1;

// Sets the process's locale as a GUI host does, and puts "C" back afterwards.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    bool set() const { return set_; }

private:
    bool set_;
};

// What each locale shows and reads, checked through the built plug-in.
void checkTexts(const char* locale) {
    SCOPED_TRACE(locale);
    const vsthost::Instance fx = plugintest::open();

    const struct {
        int32_t index;
        float normalized;
        const char* shown;
    } shown[] = {
        {kVolume, 2.0f / 3.0f, "0.0"}, {kVolume, 0.0f, "-12.0"}, {kVolume, 1.0f, "6.0"},
        {kVolume, 0.375f, "-5.2"},     {kVorn, 0.5f, "50"},      {kVorn, 0.333f, "33"},
    };
    for (const auto& c : shown) {
        fx.setParameter(c.index, c.normalized);
        EXPECT_EQ(fx.parameterDisplay(c.index), c.shown) << c.index << " at " << c.normalized;
    }

    const struct {
        int32_t index;
        const char* typed;
        const char* shown;
    } typed[] = {
        {kVolume, "-3.5", "-3.5"}, {kVolume, "-3,5", "-3.5"}, {kVolume, " 2,25 dB", "2.3"},
        {kVolume, "-12", "-12.0"}, {kVorn, "42,6", "43"},     {kVorn, "7.4 %", "7"},
    };
    for (const auto& c : typed) {
        ASSERT_TRUE(fx.setParameterText(c.index, c.typed)) << c.typed;
        EXPECT_EQ(fx.parameterDisplay(c.index), c.shown) << c.typed;
    }
    fx.setParameterText(kVolume, "-3,5");
    EXPECT_FLOAT_EQ(fx.getParameter(kVolume), (-3.5f + 12.0f) / 18.0f);
}

TEST(Locale, TextsInTheCLocale) {
    ProcessLocale c("C");
    ASSERT_TRUE(c.set());
    checkTexts("C");
}

TEST(Locale, TextsInALocaleWithADecimalComma) {
    ProcessLocale german("de_DE.UTF-8");
    if (!german.set()) GTEST_SKIP() << "de_DE.UTF-8 is not available to this C library";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    ASSERT_STREQ(text, "0,5") << "the locale writes a decimal comma";
    checkTexts("de_DE.UTF-8");
}

}  // namespace
