#pragma once
// The «QUÈ CALDRIA» block as the plan sheet carries it: the what-if's lists in the sheet's strings.
#include "what_if.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace torn::sheet {

// Each list's title and every item, worded as the command line's block words them.
std::vector<std::pair<QString, QStringList>> whatIfLists(const ProgramInfo &program, const whatif::Answers &answers);

} // namespace torn::sheet
