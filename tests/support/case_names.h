// Names for the cases of parameterised tests. GoogleTest prints a parameter
// it has no printer for as the raw bytes of its object, padding included,
// which tells nobody which case failed; a case with a `name` member is
// printed as that name instead, and CaseName makes it the test's name too.
//
// GoogleTest finds PrintTo through the case's own namespace, so a test file
// with its cases in an unnamed namespace says `using test_support::PrintTo;`
// there.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

template <typename Case>
concept NamedCase = requires(const Case& c, std::ostream& out)
{
    out << c.name;
};

// More constrained than GoogleTest's own catch-all PrintTo, so chosen over it.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <NamedCase Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace test_support
