// Dispatch and error translation of in-process automation objects.
#include "OleAuto.h"

#include <new>

const Variant* TOleArgs::Find(std::size_t Index, const char* Name) const
{
    // A position within the positional list decides alone: if that argument is empty, the result
    // is nullptr even when a parameter of this name was passed. Names are searched only for
    // positions past the list.
    const Variant* found = nullptr;
    if (Index < FPositional.size())
        found = &FPositional[Index];
    else if (Name)
        for (const TNamedParm& p : FNamed)
            if (SameText(p.Name, Name)) found = &p.Value;
    return found && !VarIsEmpty(*found) ? found : nullptr;
}

const Variant& TOleArgs::Get(std::size_t Index, const char* Name) const
{
    if (const Variant* v = Find(Index, Name)) return *v;
    // Without a name the message counts from 1, so Index 2 is reported as "#3".
    throw EOleException(std::string("Parameter not optional: ") + (Name ? Name : "#" + std::to_string(Index + 1)),
                        DISP_E_PARAMNOTOPTIONAL);
}

Variant TOleArgs::Get(std::size_t Index, const char* Name, const Variant& Default) const
{
    const Variant* v = Find(Index, Name);
    return v ? *v : Default;
}

void TOleArgs::Limit(std::size_t Max, const std::string& Member) const
{
    // Named arguments are not counted here.
    if (FPositional.size() > Max) throw EOleException("Invalid number of parameters: " + Member, DISP_E_BADPARAMCOUNT);
}

Variant TAutoDispatch::PropertyGet(const std::string& Name, const std::vector<Variant>& Args)
{
    return Dispatch(ikGet, Name, Args, {}, Variant());
}

void TAutoDispatch::PropertyPut(const std::string& Name, const std::vector<Variant>& Args, const Variant& Value)
{
    Dispatch(ikPut, Name, Args, {}, Value);
}

Variant TAutoDispatch::Call(const std::string& Name, const std::vector<Variant>& Args)
{
    return Dispatch(ikCall, Name, Args, {}, Variant());
}

Variant TAutoDispatch::CallNamed(const std::string& Name, const std::vector<Variant>& Args,
                                 const std::vector<TNamedParm>& Named)
{
    return Dispatch(ikCall, Name, Args, Named, Variant());
}

Variant TAutoDispatch::Dispatch(TInvokeKind Kind, const std::string& Name, const std::vector<Variant>& Args,
                                const std::vector<TNamedParm>& Named, const Variant& Value)
{
    // Callers handle the automation error alone: whatever goes wrong inside a
    // member reaches them as one.
    try {
        // The TOleArgs only refers to the caller's vectors, so a member must not keep it beyond
        // the call.
        return Invoke(Kind, LowerCase(Name), TOleArgs(Args, Named), Value);
    } catch (const EOleSysError&) {
        // Has to stay ahead of the wider handlers, so that an automation error keeps its own
        // message and code instead of being wrapped. EOdbcError is an EOleSysError and passes this
        // way too.
        throw;
    } catch (const Exception& e) {
        throw EOleException(e.Message(), DISP_E_EXCEPTION, Source());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler must precede the one below
        // for its fixed text to be used.
        throw EOleException("Out of memory", DISP_E_EXCEPTION, Source());
    } catch (const std::exception& e) {
        throw EOleException(e.what(), DISP_E_EXCEPTION, Source());
    }
}

void TAutoDispatch::UnknownMember(const std::string& Member) const
{
    throw EOleException("Unknown name: " + Member, DISP_E_UNKNOWNNAME, Source());
}

void TAutoDispatch::Fail(const std::string& Message, HRESULT Code) const
{
    throw EOleException(Message, Code, Source());
}
