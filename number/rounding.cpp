// Snapping of values that lie a rounding error away from an integer.
#include <cmath>

#include "number/number.h"

double roundError(double x)
{
    double nearest = std::round(x);
    return std::fabs(x - nearest) < 1e-9 ? nearest : x;
}

__float128 roundErrorq(__float128 x)
{
    __float128 nearest = roundq(x);
    return fabsq(x - nearest) < 1e-30Q ? nearest : x;
}
