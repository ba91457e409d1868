#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/conventional_memory.h"
#include "platform/dos/exit_chain.h"
#include "platform/run/program.h"
#include "platform/config/settings.h"

namespace {

TEST(CommandTail, JoinsTheArgumentsWithSingleBlanks)
{
    EXPECT_EQ(run::command_tail({"PIANO", "out dir"}), "PIANO out dir");
    EXPECT_EQ(run::command_tail({}), "");
}

TEST(ExitChain, RunsNewestFirstAndOlderProceduresStillRunAfterAFailure)
{
    dos::ExitChain chain;
    std::vector<int> order;
    chain.add([&] { order.push_back(1); });
    chain.add([&] {
        order.push_back(2);
        throw dos::ProgramEnd{101, true};
    });
    chain.add([&] { order.push_back(3); });
    const dos::ProgramEnd end = chain.run({0, false});
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(end.exit_code, 101);
    EXPECT_TRUE(end.runtime_error);
}

TEST(ConventionalMemory, HandsOutFirstFitAndReportsTheLargestFreeBlock)
{
    dos::ConventionalMemory memory(0x1000, 0x2000);
    EXPECT_EQ(memory.largest_free_block(), 0x1000);
    const auto a = memory.allocate(0x800).value();
    const auto b = memory.allocate(0x400).value();
    EXPECT_EQ(a, 0x1000);
    EXPECT_EQ(b, 0x1800);
    EXPECT_EQ(memory.largest_free_block(), 0x400);
    EXPECT_EQ(memory.allocate(0x401).error(), dos::kInsufficientMemory);
    ASSERT_TRUE(memory.release(a).ok());
    EXPECT_EQ(memory.largest_free_block(), 0x800);
    EXPECT_EQ(memory.allocate(0x100).value(), 0x1000);
    EXPECT_EQ(memory.release(0x1234).error(), dos::kInvalidMemoryBlock);
}

config::SettingsResult settings_from(std::map<std::string, std::string> values)
{
    return config::read_settings([values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    });
}

TEST(Settings, EachBadValueIsRefusedNamingItsVariable)
{
    const std::pair<const char*, const char*> bad[] = {
        {"VPC_CLOCK", "fast"},          {"VPC_MODEL", "pcjr"},         {"VPC_DAC_IN", "tone:"},
        {"VPC_DAC_IN", "tone:440:200"}, {"VPC_DAC_OUT", "speaker"},    {"VPC_KEYS", "x:abc"},
        {"VPC_KEYS", "1:\\q"},          {"VPC_KEYS", "1:\\x4"},        {"VPC_DAC_PPM", "lots"},
        {"VPC_MEMORY_START", "A000"},   {"VPC_MEMORY_START", "xyz"},   {"VPC_DISK_FREE", "-5"},
        {"VPC_DISK_RATE", "0"},         {"VPC_DRIVE_D", "relative/x"}, {"VPC_SCREEN_DUMP", ""},
    };
    for (const auto& [name, value] : bad) {
        const auto result = settings_from({{name, value}});
        EXPECT_NE(result.error.find(name), std::string::npos) << name << "=" << value;
    }
}

TEST(Settings, GoodValuesAreRead)
{
    const auto result = settings_from({{"VPC_CLOCK", "virtual"},
                                       {"VPC_MODEL", "sl"},
                                       {"VPC_DAC_IN", "tone:440.5:100"},
                                       {"VPC_DAC_OUT", "wav:/tmp/x.wav"},
                                       {"VPC_KEYS", "0.5:ab\\r;2:^C;3:\\x1b\\;"},
                                       {"VPC_MEMORY_START", "1f00"},
                                       {"VPC_DISK_FREE", "1000"},
                                       {"VPC_DRIVE_A", "/tmp"}});
    ASSERT_EQ(result.error, "");
    const config::Settings& s = result.settings;
    EXPECT_EQ(s.clock, config::ClockMode::virtual_time);
    EXPECT_EQ(s.model, config::Model::sl);
    EXPECT_EQ(s.dac_in.kind, config::DacInputKind::tone);
    EXPECT_DOUBLE_EQ(s.dac_in.tone_hz, 440.5);
    EXPECT_DOUBLE_EQ(s.dac_in.tone_peak, 100);
    EXPECT_EQ(s.dac_out.path, "/tmp/x.wav");
    ASSERT_EQ(s.keys.size(), 3u);
    EXPECT_EQ(s.keys[0].text, "ab\r");
    EXPECT_EQ(s.keys[1].kind, config::ScriptedKeys::Kind::ctrl_c);
    EXPECT_EQ(s.keys[2].text, "\x1B;");
    EXPECT_EQ(s.memory_start, 0x1F00);
    EXPECT_EQ(s.disk_free_bytes, 1000u);
    EXPECT_EQ(s.drive_folders[0], "/tmp");
}

// "host" opens the default PCM, "host:NAME" the one named (ALSA's names
// hold colons and commas); a name must be given after the colon.
TEST(Settings, HostNamesTheAlsaDevice)
{
    const struct {
        const char* value;
        const char* device;  // null: refused
    } cases[] = {{"host", "default"}, {"host:second", "second"}, {"host:hw:1,0", "hw:1,0"}, {"host:", nullptr}};
    for (const auto& c : cases) {
        const auto result = settings_from({{"VPC_DAC_IN", c.value}, {"VPC_DAC_OUT", c.value}});
        if (c.device == nullptr) {
            EXPECT_NE(result.error.find("VPC_DAC_IN"), std::string::npos) << c.value;
            EXPECT_NE(settings_from({{"VPC_DAC_OUT", c.value}}).error.find("VPC_DAC_OUT"), std::string::npos);
            continue;
        }
        ASSERT_EQ(result.error, "") << c.value;
        EXPECT_EQ(result.settings.dac_in.kind, config::DacInputKind::host);
        EXPECT_FALSE(result.settings.dac_in.is_default);
        EXPECT_EQ(result.settings.dac_in.device, c.device);
        EXPECT_EQ(result.settings.dac_out.kind, config::DacOutputKind::host);
        EXPECT_EQ(result.settings.dac_out.device, c.device);
    }
}

}  // namespace
