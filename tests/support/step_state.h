#pragma once
// A state as limits() leaves it for the worked example's part, to drive single steps directly: for
// edges that are hard or impossible to reach through inputs.
#include "state.h"

namespace torn::testing {

inline CalcState stepState()
{
    CalcState s;
    s.embridament = "simple";
    s.E = 210000;
    s.I = 1000;
    s.L = 28;
    s.Cp = 220;
    s.fletxa_desbast = 0.1;
    s.famin = 1e-6;
    s.famax = 0.3;
    s.aamin = 0.2;
    s.aamax = 5;
    s.adesb = 5;
    s.fsmax = 0.08;
    return s;
}

} // namespace torn::testing
