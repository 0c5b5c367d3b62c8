/*
 * Keeps a process-wide atomic count of nested OLE starts. A failure set beforehand is used up by
 * the next start with a null Reserved, which then leaves the count alone.
 */
#include "Ole2.h"

#include <atomic>

namespace {
std::atomic<int> Starts{0};
std::atomic<HRESULT> InjectedFailure{S_OK};
}  // namespace

HRESULT OleInitialize(void* Reserved)
{
    if (Reserved)
        return E_INVALIDARG;
    if (const HRESULT failure = InjectedFailure.exchange(S_OK); failure != S_OK)
        return failure;
    return Starts.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    int n = Starts.load();
    // A failed exchange reloads n, so racing callers cannot take the count below 0.
    while (n > 0 && !Starts.compare_exchange_weak(n, n - 1)) {
    }
}

int OleStartCount()
{
    return Starts.load();
}

void FailNextOleInitialize(HRESULT Result)
{
    InjectedFailure.store(Result);
}
