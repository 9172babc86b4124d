// Change of mode, conversions and comparisons; the value constructors are
// inline in the header.
#include "number/number.h"
#include "number/internal/promotion.h"

using namespace number_internal;

// A number already in mode p keeps its value and its fields as they are.
void Number::setPrecision(PREC p)
{
    if (p == prec)
        return;
    if (p == PREC::FLT128)
        promote(*this);
    else {
        dbl = to_double();
        prec = PREC::DOUBLE;
    }
}

double Number::to_double() const
{
    return static_cast<double>(flt128);
}

__float128 Number::to_flt128() const
{
    return dbl;
}

bool Number::operator>(const Number& other) const
{
    alignModes(*this, other);
    return prec == PREC::DOUBLE ? dbl > other.dbl : flt128 > other.flt128;
}

bool Number::operator<(const Number& other) const
{
    alignModes(*this, other);
    return prec == PREC::DOUBLE ? dbl < other.dbl : flt128 < other.flt128;
}

bool Number::operator==(const Number& other) const
{
    alignModes(*this, other);
    return prec == PREC::DOUBLE ? dbl == other.dbl : flt128 == other.flt128;
}
