#include "what_if_text.h"

namespace torn::sheet {

namespace {

// A sheet has one page: the nearest few changes of each list are what a planner acts on.
constexpr std::size_t kItemsOnSheet = 3;

} // namespace

std::vector<std::pair<QString, QStringList>> whatIfLists(const ProgramInfo &program, const whatif::Answers &answers)
{
    std::vector<std::pair<QString, QStringList>> out;
    for (const whatif::TextList &l : whatif::textLists(program, answers, kItemsOnSheet)) {
        QStringList items;
        for (const std::string &item : l.items)
            items << QString::fromStdString(item);
        out.emplace_back(QString::fromStdString(l.title), items);
    }
    return out;
}

} // namespace torn::sheet
