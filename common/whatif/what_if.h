#pragma once
// What would change the plan: for each input a planner can change, the nearest value that saves a
// pass, the room a binding restriction has before the count changes, or the nearest value that turns
// a diagnostic into a plan. Every answer comes from planning modified copies of the job through the
// one planJob, never from a formula of its own, and every value shown was planned as that very text.
// Plain C++ over the core: the sheet and the windows put the texts below into their own strings.
#include "plan_record.h"
#include "program.h"

#include <string>
#include <vector>

namespace torn::whatif {

struct Suggestion {
    std::string field;  // "x8", or "clamping"
    std::string name;   // the code's name of the value: "akmax", "Ra", "embridament"
    std::string from;   // the job's text now
    std::string to;     // the suggested text, in the program's notation ("6,25", "7,32E-99", "doble")
    int passes = 0;     // the passes of the plan at `to`
    std::string screen; // the screen shown at `to`
    double change = 0;  // |ln(to / from)|: what the lists are sorted by; the clamping sorts last
    // A tool as wide as the groove is long: true, but a planner rarely has that tool; listed last.
    bool wholeGroove = false;
    // Slack: how many rows of the plan at `to` have another depth, or another feed, than the plan now.
    int depthsMoved = 0, feedsMoved = 0;
};

struct Answers {
    bool plan = false; // a plan: savePass and slack; a diagnostic: feasible
    std::vector<Suggestion> savePass, slack, feasible;
};

// Passes of a plan: the counts of its rows other than the tool's entry.
int passCount(const PlanRecord &record, const Variant &variant);

// The answers for `job`, whose CÀLCUL gave `current`. Only plans and diagnostics have answers; for any
// other outcome the lists stay empty. Ends after a bounded number of plans for any texts.
Answers whatIf(const ProgramInfo &program, const JobTexts &job, const PlanRecord &current);

// A slack item whose edge is the job's own value: any tighter value already changes the count.
bool hasMargin(const Suggestion &s);
inline constexpr const char *kNoMargin = "un valor més restrictiu ja canvia el nombre de passades";
// What a change would give is said by its passes (torn::passesPhrase), never by a screen's name.
// The plan a feasible change would give: "un pla de 4 passades", "un pla d'una sola entrada d'eina".
std::string planPhrase(int passes);
// A suggestion's value as the plan sheet names it: a restriction with its group ("akmax (eina)"), any
// other input by its symbol ("Ra"), the clamping as "embridament".
std::string valueName(const ProgramInfo &program, const Suggestion &s);
// What holds up to a slack value, and what moves on the way: "es mantenen les 4 passades; canvien 3
// avanços", "es manté 1 passada, amb les mateixes profunditats i avanços".
std::string slackPhrase(const Suggestion &s);

// The lists for a person, in Catalan: a title and one line per item, at most `limit` items each; a
// list with no item says so. A plan gives two lists, a diagnostic one.
struct TextList {
    std::string title;
    std::vector<std::string> items;
};
std::vector<TextList> textLists(const ProgramInfo &program, const Answers &answers, std::size_t limit);
// The «QUÈ CALDRIA» block of the command line's text: every item, each whole on its line.
std::string textBlock(const ProgramInfo &program, const Answers &answers);

} // namespace torn::whatif
