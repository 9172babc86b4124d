// The difference of two binary128 values close to each other, without the
// software arithmetic: the second look at the values takes one per value.
#pragma once

// x − c where both are normal, of one sign and of one binade (the same
// exponent): the difference of their significands is exact, so it is what
// the arithmetic would give, bit for bit (+0 for equal values). False, with
// `difference` untouched, for any other pair and for a difference below the
// normal range.
bool sameBinadeDifference(__float128 x, __float128 c, __float128& difference);
