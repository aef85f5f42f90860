#pragma once
// The computation state of the main screen: inputs and derived values of a calculation.
#include <cstdint>
#include <string>

namespace torn {

struct CalcState {
    // Restrictions (x1 … x13)
    double atmax = 0, atmin = 0, ftmax = 0, ftmin = 0;
    double avmax = 0, avmin = 0, fvmin = 0;
    double akmax = 0, fkmax = 0;
    double aumax = 0, aumin = 0, fumax = 0, fumin = 0;
    // Bit n-1 set: the field xn was empty and took the reading's default.
    std::uint16_t emptyRestrictions = 0;
    // Part, material and tool
    double BHN = 0, fletxa_acabat = 0, E = 0, Ra = 0, fletxa_desbast = 0, L = 0;
    double amplada = 0, pranura = 0, lranura = 0, I = 0, Cp = 0;
    double gruix = 0;
    std::string embridament;
    // Number-entry scratch values
    std::int16_t punt1 = 0, punt2 = 0, llarg = 0;
    // Global and part limits
    double aamax = 0, aamin = 0, famax = 0, famin = 0;
    double asmax = 0, fsmax = 0;
    double Facabat_max = 0, Facabat = 0, angle = 0, Fdesbast_max = 0, adesb = 0;
    std::int16_t pas = 0;
    // Pass planning
    double marge = 0, apen = 0, resta = 0;
    std::int16_t nprim = 0;
    double aprim = 0;
    double ataula = 0;
};

} // namespace torn
