// Automation servers of the process: creation by ProgID, running instances,
// the absent switch, named arguments and the automation error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ComObj.h"
#include "OleAuto.h"

namespace com_obj_test {

namespace {

// Answers "Twice"(n), "Echo"(Text:=...) and "Fail"; everything else is unknown.
class TTestServer : public TAutoDispatch {
public:
    int Value = 0;

protected:
    std::string Source() const override { return "Test"; }
    // Names are compared in lower case only, so the base class must hand Member over lowered; the
    // tests call Value, VALUE and Twice and still land here. A put stores the value and then
    // returns it as a get does.
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& V) override
    {
        if (Member == "value") {
            if (Kind == ikPut) Value = V.AsInteger();
            return Value;
        }
        if (Member == "twice") return 2 * Args.Get(0, "N").AsInteger();
        if (Member == "echo") {
            // Two arguments at most, or the call fails with DISP_E_BADPARAMCOUNT. Text has no
            // default, so leaving it out is DISP_E_PARAMNOTOPTIONAL, while a missing Tail becomes
            // a dot.
            Args.Limit(2, Member);
            return VarToStr(Args.Get(0, "Text")) + VarToStr(Args.Get(1, "Tail", "."));
        }
        if (Member == "fail") throw EConvertError("'x' is not a valid integer value");
        // Has to throw, since nothing is returned after it; the caller sees DISP_E_UNKNOWNNAME.
        UnknownMember(Member);
    }
};

// The registry, the absent switch and the environment variable belong to the whole process, so
// TearDown puts them back for the next test. SetUp clears the variable as well, in case it was set
// outside.
class ServerRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOleServer("Test.Server", [] { return std::make_shared<TTestServer>(); });
        unsetenv("WENDOLAX_NO_AUTOMATION");
    }
    void TearDown() override
    {
        RegisterOleServer("Test.Server", nullptr);
        SetOleServersAbsent(false);
        unsetenv("WENDOLAX_NO_AUTOMATION");
    }
};

// Gives 0 when F throws nothing, so a comparison with an error code fails instead of passing
// unnoticed. Exceptions of other types go through to the test.
HRESULT CodeOf(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EOleSysError& e) {
        return e.ErrorCode();
    }
    return 0;
}

}  // namespace

TEST_F(ServerRegistry, CreatesByProgIdInAnyLetterCase)
{
    Variant a = CreateOleObject("test.server");
    Variant b = CreateOleObject("TEST.SERVER");
    a.OlePropertySet("Value", 7);
    EXPECT_EQ(a.OlePropertyGet("VALUE").AsInteger(), 7);
    EXPECT_EQ(b.OlePropertyGet("Value").AsInteger(), 0) << "each creation is a new instance";
    EXPECT_EQ(CodeOf([] { CreateOleObject("No.Such.Server"); }), CO_E_CLASSSTRING);
}

TEST_F(ServerRegistry, AbsentSwitchByHookAndByEnvironment)
{
    SetOleServersAbsent(true);
    EXPECT_EQ(CodeOf([] { CreateOleObject("Test.Server"); }), CO_E_CLASSSTRING);
    SetOleServersAbsent(false);
    EXPECT_NO_THROW(CreateOleObject("Test.Server"));

    setenv("WENDOLAX_NO_AUTOMATION", "1", 1);
    EXPECT_EQ(CodeOf([] { CreateOleObject("Test.Server"); }), CO_E_CLASSSTRING);
    // A value of 0 counts as not set: the presence of the variable alone does not switch
    // automation off.
    setenv("WENDOLAX_NO_AUTOMATION", "0", 1);
    EXPECT_NO_THROW(CreateOleObject("Test.Server"));
}

TEST_F(ServerRegistry, ActiveObjectIsTheNewestRunningOne)
{
    EXPECT_EQ(CodeOf([] { GetActiveOleObject("Test.Server"); }), MK_E_UNAVAILABLE);
    auto first = std::make_shared<TTestServer>();
    auto second = std::make_shared<TTestServer>();
    RegisterActiveOleObject("Test.Server", first);
    RegisterActiveOleObject("test.server", second);
    // second was registered last, under another letter case, and still wins. The temporary Variant
    // lets its reference go at the end of the statement.
    EXPECT_EQ(GetActiveOleObject("TEST.Server").AsDispatch().get(), second.get());
    RevokeActiveOleObject(second.get());
    EXPECT_EQ(GetActiveOleObject("Test.Server").AsDispatch().get(), first.get());
    // Drops the last strong reference: the registry must hold instances weakly, or the lookup
    // below would still find this one.
    first.reset();  // gone without revoking
    EXPECT_EQ(CodeOf([] { GetActiveOleObject("Test.Server"); }), MK_E_UNAVAILABLE);
}

TEST_F(ServerRegistry, NamedAndPositionalArguments)
{
    Variant s = CreateOleObject("Test.Server");
    EXPECT_EQ(s.OleFunction("Twice", 21).AsInteger(), 42);
    EXPECT_EQ(s.OleFunction("Twice", NamedParm("n", 5)).AsInteger(), 10);
    EXPECT_EQ(VarToStr(s.OleFunction("Echo", "a")), "a.");
    EXPECT_EQ(VarToStr(s.OleFunction("Echo", "a", NamedParm("Tail", "!"))), "a!");
    // Named arguments are matched by name and not by order: Tail comes first here and the result
    // is still b?.
    EXPECT_EQ(VarToStr(s.OleFunction("Echo", NamedParm("Tail", "?"), NamedParm("Text", "b"))), "b?");
    EXPECT_EQ(CodeOf([&] { s.OleFunction("Echo"); }), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(CodeOf([&] { s.OleFunction("Echo", 1, 2, 3); }), DISP_E_BADPARAMCOUNT);
}

TEST_F(ServerRegistry, EveryFailureInsideAMemberIsTheAutomationError)
{
    Variant s = CreateOleObject("Test.Server");
    try {
        s.OleProcedure("Fail");
        FAIL() << "no error";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), DISP_E_EXCEPTION);
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
        EXPECT_EQ(e.Source(), "Test");
    }
    EXPECT_EQ(CodeOf([&] { s.OlePropertyGet("Nothing"); }), DISP_E_UNKNOWNNAME);
}

TEST(VariantAutomationNames, ObjectsWithoutNamedArgumentsRefuseThem)
{
    class TPlain : public IDispatch {
    public:
        Variant PropertyGet(const std::string&, const std::vector<Variant>&) override { return Variant(); }
        void PropertyPut(const std::string&, const std::vector<Variant>&, const Variant&) override {}
        Variant Call(const std::string&, const std::vector<Variant>& Args) override
        {
            return static_cast<int>(Args.size());
        }
    };
    // The cast makes the Variant hold the plain interface, without the named-argument support of
    // TAutoDispatch. The returned argument count shows that the positional call got through, while
    // the named one has to throw.
    Variant v(std::static_pointer_cast<IDispatch>(std::make_shared<TPlain>()));
    EXPECT_EQ(v.OleFunction("Close", 1).AsInteger(), 1);
    EXPECT_THROW(v.OleProcedure("Close", NamedParm("SaveChanges", false)), EVariantError);
}

}  // namespace com_obj_test
