/*
 * Stands in for the field, message and screen ports with in-memory maps and lists that a test can
 * fill beforehand and read afterwards. Field texts and options are seeded straight into the public
 * maps; what the code under test does through the port functions is then compared with what was
 * recorded. Only those port calls reach the logs, so seeding leaves no trace there. The three
 * classes share no state, so the order between, say, a message and a screen change is not kept.
 */
#pragma once
// Recording fakes of the core's window interfaces: what a person would see, in order.
#include "ports.h"

#include <map>
#include <string>
#include <vector>

namespace torn::testing {

// "x1" … "x13", the restriction fields of the main screen.
inline std::string restrictionField(int index)
{
    // Index 13 gives "13", then "x13"; the range is not checked.
    std::string name = std::to_string(index);
    name.insert(name.begin(), 'x');
    return name;
}

class FakeFields : public FieldsPort {
public:
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, bool, std::less<>> options;
    std::vector<std::string> rewrites; // "field=text"

    std::string fieldText(std::string_view field) const override
    {
        auto it = texts.find(field);
        // An unknown field reads as an empty text and is not added to the map.
        return it == texts.end() ? std::string() : it->second;
    }
    void setFieldText(std::string_view field, const std::string &text) override
    {
        texts[std::string(field)] = text;
        rewrites.push_back(std::string(field) + "=" + text);
    }
    bool optionSelected(std::string_view option) const override
    {
        auto it = options.find(option);
        return it != options.end() && it->second;
    }
};

class FakeMessages : public MessagePort {
public:
    // Grows together with fields, so the same index in both is one message.
    std::vector<std::string> shown;
    std::vector<std::string> fields; // the field each message is about, "" for none
    void showMessage(const std::string &text, std::string_view field) override
    {
        shown.push_back(text);
        fields.emplace_back(field);
    }
};

// Keeps the current state of every control and the log of every operation.
class FakeScreens : public ScreensPort {
public:
    struct Control {
        std::string caption;
        bool visible = true;
        // Both stay -1 until set; setControlLeft changes left alone.
        int left = -1, top = -1;
    };
    std::map<std::string, Control, std::less<>> controls; // "screen.control"
    std::vector<std::string> log;
    std::vector<Screen> shownScreens;

    Control &at(Screen screen, std::string_view control)
    {
        // A missing control is created with its defaults, so even asking about one never touched
        // adds it, with an empty caption and visible true.
        return controls[std::string(screenName(screen)) + "." + std::string(control)];
    }
    std::string caption(Screen screen, std::string_view control) { return at(screen, control).caption; }
    bool visible(Screen screen, std::string_view control) { return at(screen, control).visible; }

    void writeCaption(Screen screen, std::string_view control, const std::string &text) override
    {
        at(screen, control).caption = text;
        log.push_back(std::string(screenName(screen)) + "." + std::string(control) + "=" + text);
    }
    void setControlVisible(Screen screen, std::string_view control, bool visible) override
    {
        at(screen, control).visible = visible;
        log.push_back(std::string(visible ? "show " : "hide ") + screenName(screen) + "." + std::string(control));
    }
    void moveControl(Screen screen, std::string_view control, int left, int top) override
    {
        at(screen, control).left = left;
        at(screen, control).top = top;
        log.push_back(std::string("move ") + screenName(screen) + "." + std::string(control) + " " +
                      std::to_string(left) + "," + std::to_string(top));
    }
    void setControlLeft(Screen screen, std::string_view control, int left) override
    {
        at(screen, control).left = left;
        log.push_back(std::string("left ") + screenName(screen) + "." + std::string(control) + " " +
                      std::to_string(left));
    }
    void showScreen(Screen screen) override
    {
        shownScreens.push_back(screen);
        log.push_back(std::string("screen ") + screenName(screen));
    }
};

} // namespace torn::testing
