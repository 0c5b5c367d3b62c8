// Errors of the platform's OLE services, as the class library reports them.
#pragma once

#include "SysUtils.h"
#include "Variants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using HRESULT = std::int32_t;

// Result codes of structured storage that callers tell apart.
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);

// Result codes of automation.
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT RPC_S_SERVER_UNAVAILABLE_HR = static_cast<HRESULT>(0x800706BAu);

class EOleError : public Exception {
public:
    using Exception::Exception;
};

// A failed platform call: the message says what went wrong, ErrorCode is the
// result code a caller can test.
class EOleSysError : public EOleError {
public:
    EOleSysError(std::string Message, HRESULT ErrorCode)
        : EOleError(std::move(Message)), FErrorCode(ErrorCode) {}
    HRESULT ErrorCode() const noexcept { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// The automation error: a call an automation server refused. Source names
// the server.
class EOleException : public EOleSysError {
public:
    EOleException(std::string Message, HRESULT ErrorCode, std::string Source = std::string())
        : EOleSysError(std::move(Message), ErrorCode), FSource(std::move(Source)) {}
    const std::string& Source() const noexcept { return FSource; }

private:
    std::string FSource;
};

// ---- Automation servers of this process ----------------------------------------------------

// Makes a new instance of a server's application object.
using TOleServerFactory = std::function<std::shared_ptr<IDispatch>()>;

// Registers the server for ProgId (letter case ignored); a later registration
// replaces an earlier one. An empty factory removes the server.
void RegisterOleServer(const std::string& ProgId, TOleServerFactory Factory);

// A new instance of the server named ClassName (letter case ignored).
// EOleSysError "Invalid class string" (CO_E_CLASSSTRING) when there is none
// or servers are switched absent.
Variant CreateOleObject(const std::string& ClassName);
// The newest instance of ClassName that is still running; EOleSysError
// "Operation unavailable" (MK_E_UNAVAILABLE) when there is none.
Variant GetActiveOleObject(const std::string& ClassName);

// A server announces its running instance here and revokes it when it quits.
void RegisterActiveOleObject(const std::string& ProgId, const std::shared_ptr<IDispatch>& Object);
void RevokeActiveOleObject(const IDispatch* Object);

// Switches every automation server absent, as on a machine without them, so
// that the callers' failure paths can run. The environment variable
// WENDOLAX_NO_AUTOMATION (any value but "" and "0") does the same.
void SetOleServersAbsent(bool Absent);
bool OleServersAbsent();
