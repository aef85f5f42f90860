// The whole CÀLCUL processing of each program, from the field texts to the last caption written,
// on inputs that end on every result screen, every diagnostic reachable from the fields, and a message.
#include "facing_calculation.h"
#include "grooving_calculation.h"
#include "recording.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace torn;
using Texts = std::map<std::string, std::string>;

// Fields in a flat array indexed by the number after the x: no tree walk, no allocation but the
// copy the port's signature asks for.
class FlatFields : public FieldsPort {
public:
    explicit FlatFields(const Texts &texts, bool doubleClamping)
    {
        for (auto &[name, text] : texts)
            m_texts[index(name)] = text;
        m_double = doubleClamping;
    }
    std::string fieldText(std::string_view field) const override { return m_texts[index(field)]; }
    void setFieldText(std::string_view field, const std::string &text) override { m_texts[index(field)] = text; }
    bool optionSelected(std::string_view option) const override
    {
        return option == "x26" ? m_double : option == "x25" && !m_double;
    }

private:
    static std::size_t index(std::string_view field)
    {
        std::size_t n = 0;
        for (char c : field.substr(1))
            n = n * 10 + std::size_t(c - '0');
        if (field.empty() || field[0] != 'x' || n >= 27)
            std::abort();
        return n;
    }
    std::array<std::string, 27> m_texts;
    bool m_double = false;
};

class CountingMessages : public MessagePort {
public:
    int shown = 0;
    void showMessage(const std::string &, std::string_view) override { ++shown; }
};

// Counts the operations and keeps the last screen shown, which is all a benchmark needs to check.
class CountingScreens : public ScreensPort {
public:
    long operations = 0;
    std::size_t characters = 0;
    int lastShown = -1;
    void writeCaption(Screen, std::string_view, const std::string &text) override
    {
        ++operations;
        characters += text.size();
    }
    void setControlVisible(Screen, std::string_view, bool) override { ++operations; }
    void moveControl(Screen, std::string_view, int, int) override { ++operations; }
    void setControlLeft(Screen, std::string_view, int) override { ++operations; }
    void showScreen(Screen screen) override
    {
        ++operations;
        lastShown = int(screen);
    }
};

using Calculation = void (*)(CalcState &, FieldsPort &, MessagePort &, ScreensPort &);

struct Case {
    const char *name;
    Calculation calculation;
    const Texts *base;
    Texts overrides;
    bool doubleClamping;
    int screen; // the screen it ends on, or -1 for a message box
};

// sulcam at start-up with the worked example's restrictions and inertia.
const Texts kGroovingBase{{"x14", "180"}, {"x17", "0.8"},  {"x21", "10"},     {"x22", "20"},     {"x15", "0.016"},
                          {"x18", "0.1"}, {"x16", "210000"}, {"x19", "28"},   {"x20", "3"},      {"x24", "220"},
                          {"x23", "1000"}, {"x1", "100000"}, {"x2", "0,2"},   {"x3", "100000"},  {"x4", "1E-10"},
                          {"x8", "5"},    {"x9", "0,3"}};
// planor with a thickness, an inertia and the facing restrictions.
const Texts kFacingBase{{"x14", "180"}, {"x17", "0.8"}, {"x15", "0.016"}, {"x18", "0.1"},   {"x16", "210000"},
                        {"x19", "28"},  {"x22", "220"}, {"x20", "10"},    {"x21", "1000"},  {"x2", "0,2"},
                        {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}};

constexpr int r1 = int(Screen::rescil1), r2 = int(Screen::rescil2), r41 = int(Screen::rescil41),
              r3 = int(Screen::rescil3), F = int(Screen::Formres1);
constexpr auto g = &grooving::calcular;
constexpr auto f = &facing::calcular;

const std::vector<Case> &cases()
{
    static const std::vector<Case> table{
        {"sulcam/rescil1", g, &kGroovingBase, {{"x21", "0,3"}}, false, r1},
        {"sulcam/rescil1_tool_entry", g, &kGroovingBase, {{"x22", "3"}, {"x2", "20"}}, false, r1},
        {"sulcam/rescil2", g, &kGroovingBase, {{"x21", "2"}}, false, r2},
        {"sulcam/rescil41_first_passes", g, &kGroovingBase, {{"x18", "0,01"}}, false, r41},
        {"sulcam/rescil41_no_first_pass", g, &kGroovingBase, {{"x21", "6"}}, false, r41},
        {"sulcam/rescil3_worked_example", g, &kGroovingBase, {}, false, r3},
        {"sulcam/rescil3_from_pas12", g, &kGroovingBase, {{"x21", "17"}, {"x22", "30"}}, false, r3},
        {"sulcam/rescil3_from_pas13", g, &kGroovingBase, {{"x18", "0,01"}, {"x8", "3,3"}}, false, r3},
        {"sulcam/rescil3_double_clamping", g, &kGroovingBase, {}, true, r3},
        {"sulcam/Formres1_q1a", g, &kGroovingBase, {{"x4", "0,09"}}, false, F},
        {"sulcam/Formres1_q1b", g, &kGroovingBase, {{"x23", "10"}, {"x4", "0,05"}}, false, F},
        {"sulcam/Formres1_q1c", g, &kGroovingBase, {{"x21", "0,6"}, {"x2", "0,35"}}, false, F},
        {"sulcam/Formres1_Q1d", g, &kGroovingBase, {{"x2", "11"}}, false, F},
        {"sulcam/Formres1_q1f", g, &kGroovingBase, {{"x21", "3"}}, false, F},
        {"sulcam/Formres1_q1g", g, &kGroovingBase, {{"x18", "0,0005"}}, false, F},
        {"sulcam/message_last_check", g, &kGroovingBase, {{"x22", "2.9"}}, false, -1},
        {"planor/rescil1", f, &kFacingBase, {{"x20", "0,3"}, {"x21", "10"}}, false, r1},
        {"planor/rescil2", f, &kFacingBase, {{"x20", "2"}}, false, r2},
        {"planor/rescil41", f, &kFacingBase, {{"x18", "0,01"}}, false, r41},
        {"planor/rescil3", f, &kFacingBase, {}, false, r3},
        {"planor/Formres1_Q1d", f, &kFacingBase, {{"x20", "0,19999"}}, false, F},
    };
    return table;
}

Texts textsOf(const Case &c)
{
    Texts texts = *c.base;
    for (auto &[k, v] : c.overrides)
        texts[k] = v;
    return texts;
}

// Repeated clicks on one window: the state and the rewritten texts carry over, as they do on screen.
void clickCounting(benchmark::State &st, const Case *c)
{
    CalcState state;
    FlatFields fields(textsOf(*c), c->doubleClamping);
    CountingMessages messages;
    CountingScreens screens;
    for (auto _ : st) {
        screens.lastShown = -1;
        c->calculation(state, fields, messages, screens);
        benchmark::DoNotOptimize(screens.characters);
    }
    if (screens.lastShown != c->screen || (c->screen < 0) != (messages.shown > 0))
        st.SkipWithError("the click ended elsewhere than its table says");
}

// The same with the recording fakes of the tests; clearing their logs is part of the price of recording.
void clickRecording(benchmark::State &st, const Case *c)
{
    CalcState state;
    torn::testing::FakeFields fields;
    for (auto &[k, v] : textsOf(*c))
        fields.texts[k] = v;
    fields.options = {{"x25", !c->doubleClamping}, {"x26", c->doubleClamping}};
    torn::testing::FakeMessages messages;
    torn::testing::FakeScreens screens;
    int last = -1;
    for (auto _ : st) {
        c->calculation(state, fields, messages, screens);
        last = screens.shownScreens.empty() ? -1 : int(screens.shownScreens.back());
        screens.log.clear();
        screens.shownScreens.clear();
        fields.rewrites.clear();
    }
    if (last != c->screen || (c->screen < 0) != !messages.shown.empty())
        st.SkipWithError("the click ended elsewhere than its table says");
}

const bool registered = [] {
    for (const Case &c : cases()) {
        benchmark::RegisterBenchmark((std::string("counting/") + c.name).c_str(), clickCounting, &c);
        benchmark::RegisterBenchmark((std::string("recording/") + c.name).c_str(), clickRecording, &c);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
