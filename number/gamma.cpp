// Lanczos approximation of the gamma function, g = 7 with nine terms, with
// the reflection formula below one half.
#include <cmath>

#include "number/number.h"

double Gamma(double x)
{
    static constexpr double coeffs[8] = {
        676.5203681218851,  -1259.1392167224028,  771.32342877765313,    -176.61502916214059,
        12.507343278686905, -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7,
    };
    constexpr double pi = 3.141592653589793;
    constexpr double sqrtTwoPi = 2.5066282746310002;

    if (x < 0.5)
        return pi / (std::sin(pi * x) * Gamma(1 - x));
    double z = x - 1;
    double a = 0.99999999999980993;
    for (int i = 0; i < 8; ++i)
        a = a + coeffs[i] / ((i + z) + 1);
    double t = (7 + z) + 0.5;
    return ((std::pow(t, z + 0.5) * sqrtTwoPi) * std::exp(-t)) * a;
}

// The coefficients are the decimal values above read as binary128 literals,
// not the doubles widened.
__float128 Gammaq(__float128 x)
{
    static constexpr __float128 coeffs[8] = {
        676.5203681218851Q,  -1259.1392167224028Q,  771.32342877765313Q,    -176.61502916214059Q,
        12.507343278686905Q, -0.13857109526572012Q, 9.9843695780195716e-6Q, 1.5056327351493116e-7Q,
    };

    if (x < 0.5Q)
        return M_PIq / (sinq(x * M_PIq) * Gammaq(1 - x));
    __float128 z = x - 1;
    __float128 a = 0.99999999999980993Q;
    for (int i = 0; i < 8; ++i)
        a = a + coeffs[i] / ((i + z) + 1);
    __float128 t = (z + 7) + 0.5Q;
    return ((sqrtq(2 * M_PIq) * powq(t, z + 0.5Q)) * expq(-t)) * a;
}
