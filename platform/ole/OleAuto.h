// A base for automation objects served in this process: members dispatched by
// lower-case name, arguments by position or name, and every failure inside a
// member raised as the automation error (EOleException).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComObj.h"
#include "Variants.h"

// The arguments of one call. Positional arguments come first; a parameter
// may also be given by name. An empty variant counts as a missing argument.
class TOleArgs {
public:
    TOleArgs(const std::vector<Variant>& Positional, const std::vector<TNamedParm>& Named)
        : FPositional(Positional), FNamed(Named) {}

    std::size_t Count() const { return FPositional.size() + FNamed.size(); }
    // The parameter at Index (from 0), or the named one; nullptr when missing.
    const Variant* Find(std::size_t Index, const char* Name) const;
    bool Has(std::size_t Index, const char* Name) const { return Find(Index, Name) != nullptr; }
    // The parameter; DISP_E_PARAMNOTOPTIONAL when missing.
    const Variant& Get(std::size_t Index, const char* Name) const;
    Variant Get(std::size_t Index, const char* Name, const Variant& Default) const;
    // DISP_E_BADPARAMCOUNT when more than Max arguments came.
    void Limit(std::size_t Max, const std::string& Member) const;

private:
    const std::vector<Variant>& FPositional;
    const std::vector<TNamedParm>& FNamed;
};

class TAutoDispatch : public IDispatch {
public:
    enum TInvokeKind { ikGet, ikPut, ikCall };

    Variant PropertyGet(const std::string& Name, const std::vector<Variant>& Args) final;
    void PropertyPut(const std::string& Name, const std::vector<Variant>& Args, const Variant& Value) final;
    Variant Call(const std::string& Name, const std::vector<Variant>& Args) final;
    Variant CallNamed(const std::string& Name, const std::vector<Variant>& Args,
                      const std::vector<TNamedParm>& Named) final;

protected:
    // Member is in lower case. A get and a call of the same member are the
    // same to most members; Value is the value put (ikPut only).
    virtual Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args,
                           const Variant& Value) = 0;
    // The server's name in its errors.
    virtual std::string Source() const = 0;
    [[noreturn]] void UnknownMember(const std::string& Member) const;
    [[noreturn]] void Fail(const std::string& Message, HRESULT Code = DISP_E_EXCEPTION) const;

private:
    Variant Dispatch(TInvokeKind Kind, const std::string& Name, const std::vector<Variant>& Args,
                     const std::vector<TNamedParm>& Named, const Variant& Value);
};
