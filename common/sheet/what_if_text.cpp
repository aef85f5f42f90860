/*
 * Turns each title and item list that whatif::textLists returns from UTF-8 std::string into Qt
 * strings, keeping their order, and passes the largest size_t as its last argument.
 */
#include "what_if_text.h"

#include <limits>

namespace torn::sheet {

std::vector<std::pair<QString, QStringList>> whatIfLists(const ProgramInfo &program, const whatif::Answers &answers)
{
    std::vector<std::pair<QString, QStringList>> out;
    for (const whatif::TextList &l : whatif::textLists(program, answers, std::numeric_limits<std::size_t>::max())) {
        QStringList items;
        for (const std::string &item : l.items)
            items << QString::fromStdString(item);
        out.emplace_back(QString::fromStdString(l.title), items);
    }
    return out;
}

} // namespace torn::sheet
