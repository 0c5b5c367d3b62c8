/*
 * Fills a table of theme function pointers by name lookup and hands it out read-only. A counted
 * start and end drive binding, and a static object makes the first start during program
 * initialisation. The lookup source can be swapped, but the table changes only on a bind or
 * unbind.
 */
#include "VozIDOZ.h"

namespace {

TThemeFunctions Functions;
bool Loaded = false;
int ThemeStarts = 0;

TThemeProc Proc(const std::string& Name) {
    if (Name == "OpenThemeData") return reinterpret_cast<TThemeProc>(&::OpenThemeData);
    if (Name == "CloseThemeData") return reinterpret_cast<TThemeProc>(&::CloseThemeData);
    if (Name == "DrawThemeBackground") return reinterpret_cast<TThemeProc>(&::DrawThemeBackground);
    if (Name == "IsThemeActive") return reinterpret_cast<TThemeProc>(&::IsThemeActive);
    if (Name == "GetCurrentThemeName") return reinterpret_cast<TThemeProc>(&::GetCurrentThemeName);
    return nullptr;
}

TThemeLibrary SystemLibrary() {
    // The platform facts are read on each lookup, so a change to them counts at the next bind.
    return [](const std::string& Name) { return PlatformFacts().ThemeLibrary ? Proc(Name) : nullptr; };
}

TThemeLibrary& Library() {
    // Built on first call, so it is ready even during static initialisation.
    static TThemeLibrary L = SystemLibrary();
    return L;
}

template <typename F>
bool Bind(const TThemeLibrary& L, const char* Name, F& Target) {
    Target = reinterpret_cast<F>(L(Name));
    return Target != nullptr;
}

// Binds the unit at program start, before any table exists.
struct TUnitLife {
    TUnitLife() { VozIDOZStart(); }
    ~TUnitLife() { VozIDOZEnd(); }
} UnitLife;

}  // namespace

const TThemeFunctions& ThemeFunctions() { return Functions; }
bool ThemeLibraryLoaded() { return Loaded; }

void BindThemeLibrary() {
    // A newly set library is ignored while one is bound; call UnbindThemeLibrary first.
    if (Loaded) return;
    const TThemeLibrary& L = Library();
    if (!L) return;
    // Filled locally so that a failed lookup leaves Functions all null, never half bound.
    TThemeFunctions F;
    // A library without one of the functions the tables call counts as
    // absent: drawing stays classic rather than the program stopping.
    if (!Bind(L, "OpenThemeData", F.OpenThemeData) || !Bind(L, "CloseThemeData", F.CloseThemeData) ||
        !Bind(L, "DrawThemeBackground", F.DrawThemeBackground) || !Bind(L, "IsThemeActive", F.IsThemeActive) ||
        !Bind(L, "GetCurrentThemeName", F.GetCurrentThemeName))
        return;
    Functions = F;
    Loaded = true;
}

void UnbindThemeLibrary() {
    if (!Loaded) return;
    Functions = TThemeFunctions();
    Loaded = false;
}

void SetThemeLibrary(TThemeLibrary L) { Library() = std::move(L); }
void ResetThemeLibrary() { Library() = SystemLibrary(); }

void VozIDOZStart() {
    if (ThemeStarts++ == 0) BindThemeLibrary();
}

void VozIDOZEnd() {
    // The first test stops an unmatched end from taking the count to -1, where the next start
    // would not bind.
    if (ThemeStarts > 0 && --ThemeStarts == 0) UnbindThemeLibrary();
}
