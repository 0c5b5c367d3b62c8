// The process's start of the OLE services that drag and drop stands on.
#pragma once

#include "ComObj.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// S_OK for the first start, S_FALSE for a nested one; each start that
// succeeded is ended by one OleUninitialize. Reserved must be null.
HRESULT OleInitialize(void* Reserved);
// Ends one start; the services stop with the last. Without a start it does nothing.
void OleUninitialize();
// Starts not yet ended: drag and drop registers targets only while this is above 0.
int OleStartCount();

// Tests: the next OleInitialize answers Result (a failure code) without
// starting anything. S_OK removes a pending failure.
void FailNextOleInitialize(HRESULT Result);
