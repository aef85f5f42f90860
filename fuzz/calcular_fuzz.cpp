// The whole CÀLCUL click of one program from arbitrary field texts.
//
// Input: lines separated by '\n'. Lines 1–13 are the restriction fields x1 … x13, turned into
// what a dialog can write there: the entry rule's value written with W, the dialog's no-bound
// text ("100000" / "1E-10") for a text the rule refuses, or nothing for an empty line. The next
// lines are the other fields of the main screen in their order, taken verbatim (hostile text);
// in the grooving program one more line picks the clamping option ("s" simple, "d" double,
// anything else neither). Missing lines are empty.
//
// Checked: exactly one outcome; every caption well formed for its cell; on a result screen
// every raw value finite and the pass depths adding up to the depth to machine.
#if TORNEIG_GROOVING
#include "grooving_calculation.h"
#else
#include "facing_calculation.h"
#endif
#include "notation.h"
#include "recording.h"
#include "state.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#if TORNEIG_GROOVING
namespace program = torn::grooving;
constexpr bool kGrooving = true;
#else
namespace program = torn::facing;
constexpr bool kGrooving = false;
#endif

using namespace torn;

namespace {

std::string g_input;

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "calcular_fuzz (%s): %s\n", kGrooving ? "grooving" : "facing", what.c_str());
    std::abort();
}

void check(bool ok, const std::string &what)
{
    if (!ok)
        fail(what);
}

// Keeps the raw value behind every number caption of this click.
class Screens : public testing::FakeScreens {
public:
    std::map<std::string, double, std::less<>> values; // "screen.control"
    void writePlanValue(Screen screen, std::string_view control, const PlanValue &value) override
    {
        FakeScreens::writePlanValue(screen, control, value);
        values[std::string(screenName(screen)) + "." + std::string(control)] = value.value;
    }
};

bool digit(char c) { return c >= '0' && c <= '9'; }

bool wellFormed(const std::string &s, int fixed, bool optional)
{
    std::size_t i = s.size() && s[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < s.size() && digit(s[i]))
        ++i;
    const std::size_t intLen = i - intStart;
    if (intLen == 0 || (intLen > 1 && s[intStart] == '0') || i >= s.size() || s[i] != ',')
        return false;
    const std::size_t frac = s.size() - ++i;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!digit(s[j]))
            return false;
    // "-0,00000" is a negative value that rounds to zero: the notation target checks that sign.
    return frac == static_cast<std::size_t>(fixed) ||
           (optional && frac == static_cast<std::size_t>(fixed) + 1 && s.back() != '0');
}

bool isCount(const std::string &s)
{
    if (s.empty() || s.size() > 5 || (s.size() > 1 && s[0] == '0'))
        return false;
    for (char c : s)
        if (!digit(c))
            return false;
    return std::stol(s) <= INT16_MAX;
}

struct Cell {
    int fixed;
    bool optional;
};

// The format of a number cell, by the control's name; nullopt for a name that is not a number cell.
bool cellFormat(const std::string &control, Cell &cell)
{
    if (control == "Formres1.textq1c") {
        cell = {3, false};
        return true;
    }
    if (control == "rescil1.rescil1pas") {
        cell = kGrooving ? Cell{2, true} : Cell{5, false};
        return true;
    }
    if (control == "rescil1.rescil1ava") {
        cell = kGrooving ? Cell{5, true} : Cell{5, false};
        return true;
    }
    for (const char *screen : {"rescil2", "rescil41", "rescil3"}) {
        const std::string prefix = std::string(screen) + "." + screen;
        if (control.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = control.substr(prefix.size());
        if (rest.size() == 4 && (rest.rfind("pas", 0) == 0 || rest.rfind("ava", 0) == 0) && digit(rest[3])) {
            if (!kGrooving && rest[3] == '0')
                return false; // the facing screens have no tool row
            cell = {5, false};
            return true;
        }
    }
    return false;
}

std::vector<std::string> splitLines(std::string_view in)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= in.size(); ++i)
        if (i == in.size() || in[i] == '\n') {
            lines.emplace_back(in.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

// Relative agreement of a sum of pass depths with the depth to machine.
void checkSum(const char *screen, double sum, double depth)
{
    const double scale = std::fabs(depth) > 1 ? std::fabs(depth) : 1;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: passes add up to %.17g, depth to machine %.17g", screen, sum, depth);
    check(std::isfinite(sum) && std::fabs(sum - depth) <= 1e-9 * scale, buf);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    g_input.assign(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> lines = splitLines(g_input);
    auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };

    static const char *const restrictionFields[] = {"x1", "x2", "x3", "x4", "x5", "x6", "x7",
                                                    "x8", "x9", "x10", "x11", "x12", "x13"};
    static const bool upper[] = {true, false, true, false, true, false, false, true, true, true, false, true, false};
    static const char *const groovingFields[] = {"x14", "x15", "x16", "x17", "x18", "x19",
                                                 "x20", "x21", "x22", "x23", "x24"};
    static const char *const facingFields[] = {"x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21", "x22"};

    testing::FakeFields fields;
    testing::FakeMessages messages;
    Screens screens;
    CalcState state;

    std::size_t next = 0;
    for (int i = 0; i < 13; ++i) {
        const std::string text = line(next++);
        const Entry e = entryRule(text, EntryMode::Optional);
        if (e.kind == Entry::Accepted)
            fields.texts[restrictionFields[i]] = W(e.value);
        else if (e.kind == Entry::Rejected)
            fields.texts[restrictionFields[i]] = upper[i] ? "100000" : "1E-10";
    }
    if (kGrooving) {
        for (const char *f : groovingFields)
            fields.texts[f] = line(next++);
        const std::string option = line(next++);
        fields.options["x25"] = option == "s";
        fields.options["x26"] = option == "d";
    } else {
        for (const char *f : facingFields)
            fields.texts[f] = line(next++);
    }

    program::calcular(state, fields, messages, screens);

    // Exactly one outcome.
    const std::size_t outcomes = messages.shown.size() + screens.shownScreens.size();
    check(outcomes == 1, "outcomes: " + std::to_string(outcomes));
    for (const std::string &m : messages.shown)
        check(!m.empty(), "empty message");

    // Every caption written is well formed for its cell.
    for (const std::string &entry : screens.log) {
        const auto eq = entry.find('=');
        if (eq == std::string::npos || entry.rfind("show ", 0) == 0 || entry.rfind("hide ", 0) == 0)
            continue;
        const std::string control = entry.substr(0, eq);
        const std::string text = entry.substr(eq + 1);
        Cell cell{};
        if (cellFormat(control, cell)) {
            check(wellFormed(text, cell.fixed, cell.optional), "malformed caption " + entry);
        } else if (control == "rescil3.rescil3num" || control == "rescil41.rescil41num") {
            check(isCount(text), "count out of range " + entry);
        } else if (control == "rescil3.Label8" || control == "rescil41.Label8") {
            check(text == "Primera passada" || text == "primeres passades", "caption " + entry);
        } else {
            fail("caption of an unexpected control " + entry);
        }
    }
    for (const auto &[control, value] : screens.values)
        check(std::isfinite(value), "non-finite value behind " + control);

    // TORNEIG_FUZZ_TRACE=1 prints each input's outcome, to see what a seed corpus covers.
    static const bool trace = std::getenv("TORNEIG_FUZZ_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "outcome: %s\n",
                     messages.shown.empty() ? screenName(screens.shownScreens.front())
                                            : messages.shown.front().substr(0, 70).c_str());

    if (screens.shownScreens.empty())
        return 0;
    const Screen shown = screens.shownScreens.front();
    const double depth = kGrooving ? state.pranura : state.gruix;
    auto value = [&](const char *control) {
        const std::string key = std::string(screenName(shown)) + "." + control;
        auto it = screens.values.find(key);
        check(it != screens.values.end(), "not written this click: " + key);
        return it->second;
    };
    auto count = [&](const char *control) {
        const std::string text = screens.caption(shown, control);
        check(isCount(text), std::string("count ") + control + " = " + text);
        const long n = std::stol(text);
        const std::string label = screens.caption(shown, "Label8");
        check(label == (n == 1 ? "Primera passada" : "primeres passades"), "Label8 for " + text + ": " + label);
        check(screens.visible(shown, control) == (n != 1), "count visibility");
        return static_cast<double>(n);
    };

    switch (shown) {
    case Screen::Formres1: {
        int visible = 0;
        for (const char *d : {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g"})
            visible += screens.visible(Screen::Formres1, d);
        check(visible == 1, "diagnostics visible: " + std::to_string(visible));
        const bool q1c = screens.visible(Screen::Formres1, "q1c");
        check(screens.visible(Screen::Formres1, "textq1c") == q1c, "textq1c visibility");
        if (q1c)
            check(wellFormed(screens.caption(Screen::Formres1, "textq1c"), 3, false), "textq1c");
        break;
    }
    case Screen::rescil1:
        value("rescil1pas");
        value("rescil1ava");
        if (!kGrooving)
            checkSum("rescil1", value("rescil1pas"), depth);
        break;
    case Screen::rescil2:
        checkSum("rescil2", value("rescil2pas1") + value("rescil2pas2"), depth);
        value("rescil2ava1");
        value("rescil2ava2");
        break;
    case Screen::rescil41: {
        const double n = count("rescil41num");
        check(n >= 1, "rescil41 without first passes");
        checkSum("rescil41", n * value("rescil41pas1") + value("rescil41pas2") + value("rescil41pas3"), depth);
        for (const char *c : {"rescil41ava1", "rescil41ava2", "rescil41ava3"})
            value(c);
        break;
    }
    case Screen::rescil3: {
        const double n = count("rescil3num");
        checkSum("rescil3",
                 n * value("rescil3pas1") + value("rescil3pas2") + value("rescil3pas3") + value("rescil3pas4"), depth);
        for (const char *c : {"rescil3ava1", "rescil3ava2", "rescil3ava3", "rescil3ava4"})
            value(c);
        break;
    }
    }
    if (kGrooving && shown != Screen::Formres1 && shown != Screen::rescil1) {
        value(shown == Screen::rescil2 ? "rescil2pas0" : shown == Screen::rescil41 ? "rescil41pas0" : "rescil3pas0");
    }
    return 0;
}
