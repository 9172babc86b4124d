#include "app/calcbridge.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaObject>
#include <QString>

#include <string>

#include "number/number.h"

namespace {

struct EvaluateCase {
    std::string expr;
    std::string shown;
};

// Cut to 40 bytes because some expressions hold literals of more than 5000 digits, which would
// flood the test listing.
void PrintTo(const EvaluateCase& c, std::ostream* os)
{
    *os << '"' << c.expr.substr(0, 40) << (c.expr.size() > 40 ? "…" : "") << '"';
}

// The text travels as UTF-8 in both directions, so a non-ASCII character in a case reaches the
// bridge intact.
std::string evaluate(const std::string& expr)
{
    CalcBridge bridge;
    return bridge.evaluate(QString::fromStdString(expr)).toStdString();
}

// A literal beyond the binary128 range: its conversion gives +infinity and
// EXC_INPUT_INF (there is no exponent notation, hence all the digits).
const std::string beyondRange = "1" + std::string(5000, '0');
// A literal so small that it underflows even binary128: EXC_NEG_INF.
const std::string belowRange = "0." + std::string(5000, '0') + "1";
// 2 to the power 1023, exact in double; its square overflows double.
const std::string twoTo1023 =
    "8988465674311579538646525953945123668089884894711532863671504057886633790275048156635423866120376801"
    "0560056939935696678829394884407208311246423715319737062188883946712432742638151109800623047059726541"
    "4760425028844190753411712314407369565552704136185816752553422931491199736229692398581524176781648121"
    "12068608";

// Shared by the four tables below, which differ only in the kind of text they expect.
class BridgeEvaluate : public testing::TestWithParam<EvaluateCase> {};

TEST_P(BridgeEvaluate, ReturnsTheResultLineText)
{
    EXPECT_EQ(evaluate(GetParam().expr), GetParam().shown);
}

// The 21-digit literal is larger than a 64-bit integer can hold, so the display must not go
// through one.
INSTANTIATE_TEST_SUITE_P(
    Values, BridgeEvaluate,
    testing::Values(EvaluateCase{"2+3*4", "14"}, EvaluateCase{"2*3+1", "7"}, EvaluateCase{"fact(5)", "120"},
                    EvaluateCase{"0.1", "0.1"}, EvaluateCase{"100000000000000000000", "100000000000000000000"},
                    // abs and neg record nothing of their own, so a non-finite argument shows as such.
                    EvaluateCase{"abs(0/0)", "nan"}, EvaluateCase{"neg(1/0)", "-inf"}));

// A sum, difference or product of whole numbers that a double would round
// shows every digit of the exact result; a factorial keeps the rounding of
// its double steps (23! is 25852016738884976640000).
INSTANTIATE_TEST_SUITE_P(WholeNumbers, BridgeEvaluate,
                         testing::Values(EvaluateCase{"999999999*999999999", "999999998000000001"},
                                         EvaluateCase{"123456789*987654321", "121932631112635269"},
                                         EvaluateCase{"9007199254740992+1", "9007199254740993"},
                                         EvaluateCase{"100000000000000000000*100000000000000000000",
                                                      "10000000000000000000000000000000000000000"},
                                         EvaluateCase{"fact(23)", "25852016738884978212864"}));

// Behind the separator at most ten characters are kept, truncated, zeros and all.
INSTANTIATE_TEST_SUITE_P(Cut, BridgeEvaluate,
                         testing::Values(EvaluateCase{"1/3", "0.3333333333"}, EvaluateCase{"2/3", "0.6666666666"},
                                         EvaluateCase{"1/10", "0.1000000000"}, EvaluateCase{"-1/3", "-0.3333333333"},
                                         EvaluateCase{"123456/1000", "123.4560000000"},
                                         EvaluateCase{"112345678901/100000000000", "1.1234567890"},
                                         EvaluateCase{"1.1234567891", "1.1234567891"},
                                         EvaluateCase{"1.12345678912", "1.1234567891"}, EvaluateCase{"2.5", "2.5"}));

// The digits are the register in hexadecimal, with the bits of one outcome combined. 1/0 records
// EXC_INVALID (2) and EXC_OVERFLOW (20) and shows 22; a product that overflows to minus infinity
// adds EXC_NEG_INF (10) to 20 and shows 30. In -fact(171) the minus sign is the last operation, so
// the 20 of the factorial is gone and only 10 remains.
INSTANTIATE_TEST_SUITE_P(Errors, BridgeEvaluate,
                         testing::Values(EvaluateCase{"0/0", "Error 2"}, EvaluateCase{"pow(-8,0.5)", "Error 2"},
                                         EvaluateCase{"nroot(-8,3)", "Error 2"}, EvaluateCase{"1.2.3", "Error 4"},
                                         EvaluateCase{beyondRange, "Error 8"}, EvaluateCase{belowRange, "Error 10"},
                                         EvaluateCase{"-1/0", "Error 12"}, EvaluateCase{"-fact(171)", "Error 10"},
                                         EvaluateCase{"fact(171)", "Error 20"},
                                         EvaluateCase{twoTo1023 + "*" + twoTo1023, "Error 20"},
                                         EvaluateCase{"1/0", "Error 22"}, EvaluateCase{"fact(-1)", "Error 22"},
                                         EvaluateCase{"pow(0,-1)", "Error 22"},
                                         EvaluateCase{"neg(" + twoTo1023 + ")*" + twoTo1023, "Error 30"},
                                         EvaluateCase{"(0-" + twoTo1023 + ")*" + twoTo1023, "Error 30"},
                                         EvaluateCase{"pow(10,-5000)", "Error 40"},
                                         EvaluateCase{"10^-5000", "Error 40"},
                                         EvaluateCase{"fact(4294967295.5)", "Error 62"}));

// An unknown name drops its argument, whose operation then is the last one,
// and goes on with the literal after it, whose bits are added.
INSTANTIATE_TEST_SUITE_P(LetterDigits, BridgeEvaluate,
                         testing::Values(EvaluateCase{"fac(0/0)" + beyondRange, "Error a"},
                                         EvaluateCase{"fac(1/0)" + beyondRange, "Error 2a"}));

TEST(BridgeEvaluateTwice, EachCallStartsFromAClearRegister)
{
    CalcBridge bridge;
    EXPECT_EQ(bridge.evaluate("1/0").toStdString(), "Error 22");
    // The bits of the failed call before must not turn this good result into an error.
    EXPECT_EQ(bridge.evaluate("1/3").toStdString(), "0.3333333333");
    EXPECT_EQ(num_except, 0);

    // Plants a stale bit from outside. If evaluate() did not clear the register first, 2+2 would
    // show "Error 20".
    num_except = EXC_OVERFLOW;
    EXPECT_EQ(bridge.evaluate("2+2").toStdString(), "4");
}

// The register keeps the bits after evaluate() has returned, so a caller can still inspect them;
// clearing it on the way out would break that.
TEST(BridgeEvaluateTwice, LeavesTheRegisterOfTheCall)
{
    CalcBridge bridge;
    bridge.evaluate("fact(171)");
    EXPECT_EQ(num_except, EXC_OVERFLOW);
}

TEST(BridgeEvaluateText, PassesNonAsciiBytesToTheParser)
{
    // "×" is two bytes that are no operator of the language.
    EXPECT_EQ(evaluate("2×3"), "Error 4");
}

TEST(BridgeMetaObject, OffersExactlyOneInvokableEvaluate)
{
    const QMetaObject& meta = CalcBridge::staticMetaObject;
    EXPECT_STREQ(meta.className(), "CalcBridge");
    EXPECT_EQ(meta.superClass(), &QObject::staticMetaObject);
    // The offset is where the class's own entries begin behind those inherited from QObject, so
    // the difference counts only its own methods. In the checks that follow, a count equal to its
    // offset means the class adds nothing of that kind.
    EXPECT_EQ(meta.methodCount() - meta.methodOffset(), 1);
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
    EXPECT_EQ(meta.enumeratorCount(), meta.enumeratorOffset());
    EXPECT_EQ(meta.classInfoCount(), meta.classInfoOffset());
    EXPECT_EQ(meta.constructorCount(), 0);

    const QMetaMethod method = meta.method(meta.methodOffset());
    EXPECT_EQ(method.name(), "evaluate");
    // Method means a plain invokable, neither a signal nor a slot.
    EXPECT_EQ(method.methodType(), QMetaMethod::Method);
    EXPECT_EQ(method.access(), QMetaMethod::Public);
    EXPECT_EQ(method.returnMetaType(), QMetaType::fromType<QString>());
    ASSERT_EQ(method.parameterCount(), 1);
    EXPECT_EQ(method.parameterMetaType(0), QMetaType::fromType<QString>());
    // The parameter name is part of the meta-object too, so renaming it in the declaration fails
    // here.
    EXPECT_EQ(method.parameterNames().value(0), "expr");
}

// Calls evaluate() the way the start-up check does, by a string looked up at run time. A renamed
// method or changed parameter type would still compile and only make invokeMethod() return false.
TEST(BridgeMetaObject, EvaluateIsCallableByName)
{
    CalcBridge bridge;
    EXPECT_EQ(bridge.metaObject(), &CalcBridge::staticMetaObject);
    EXPECT_EQ(qobject_cast<CalcBridge*>(static_cast<QObject*>(&bridge)), &bridge);
    EXPECT_EQ(bridge.parent(), nullptr);

    QString result;
    // A direct connection runs the method before invokeMethod() returns, so the result can be read
    // straight away.
    ASSERT_TRUE(QMetaObject::invokeMethod(&bridge, "evaluate", Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                                          Q_ARG(QString, QString("1/3"))));
    EXPECT_EQ(result, "0.3333333333");

    // Without a return slot the call still runs.
    num_except = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(&bridge, "evaluate", Qt::DirectConnection, Q_ARG(QString, QString("1/0"))));
    // With the returned text dropped, the register is the only trace that the call ran. It was
    // zeroed before, so these bits can only come from this call.
    EXPECT_EQ(num_except, EXC_INVALID | EXC_OVERFLOW);
}

}  // namespace
