/*
 * Derives from the restriction table the group wording, the rows that enter a global bound, and
 * field names.
 */
#include "restrictions.h"

#include <algorithm>

namespace torn {

const char *groupWords(FieldGroup group)
{
    switch (group) {
    case FieldGroup::Tecnologiques: return "tecnològiques";
    case FieldGroup::Maquina: return "màquina";
    case FieldGroup::Eina: return "eina";
    case FieldGroup::Altres: return "altres";
    case FieldGroup::Part: return "";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::span<const RestrictionInfo> boundRestrictions()
{
    // Filtered once, on the first call; static storage keeps the returned span valid afterwards.
    static const auto inBounds = [] {
        std::array<RestrictionInfo, kRestrictionCount> all{};
        const auto end = std::copy_if(std::begin(kRestrictionTable), std::end(kRestrictionTable), all.begin(),
                                      [](const RestrictionInfo &r) { return r.bound != Bound::none; });
        // 11 of 13 rows pass (aumin and fumin drop out); the count hides the blank tail.
        return std::pair(all, std::size_t(end - all.begin()));
    }();
    return {inBounds.first.data(), inBounds.second};
}

std::string fieldName(int field)
{
    std::string name = std::to_string(field);
    name.insert(name.begin(), 'x');
    return name;
}

} // namespace torn
