// Points, rectangles and sizes in pixels, as the class library's Types unit
// has them. A rectangle excludes its Right and Bottom edge.
#pragma once

#include <algorithm>

// Integer value types for geometry with the free functions that build, test and combine them. No
// step reorders or checks edges, so a TRect may be inverted. IsRectEmpty decides what counts as
// empty, and IntersectRect and UnionRect rely on it to turn every empty result into an all-zero
// rectangle.
struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int ACx, int ACy) : cx(ACx), cy(ACy) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int ALeft, int ATop, int ARight, int ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
    constexpr TRect(const TPoint& TopLeft, const TPoint& BottomRight)
        : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
    // Negative when the edges are inverted: Left 10 and Right 4 give -6.
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int X, int Y) { return {X, Y}; }
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
// Bounds(10, 20, 30, 40) has Right 40 and Bottom 60, the first column and row outside it.
constexpr TRect Bounds(int Left, int Top, int Width, int Height)
{
    return {Left, Top, Left + Width, Top + Height};
}

constexpr bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
constexpr bool EqualRect(const TRect& A, const TRect& B) { return A == B; }
// Rectangles that share an edge never both hold a point, and an empty one holds none.
constexpr bool PtInRect(const TRect& R, const TPoint& P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Dest := the common part of A and B; an empty result is all zero and gives false.
inline bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
    // Built apart from Dest, so Dest may be A or B itself. Spans 0..10 and 10..20 meet at 10..10,
    // which is empty.
    TRect r(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom));
    if (IsRectEmpty(r)) {
        Dest = TRect();
        return false;
    }
    Dest = r;
    return true;
}

// Dest := the smallest rectangle holding both; an empty operand is ignored.
inline bool UnionRect(TRect& Dest, const TRect& A, const TRect& B)
{
    if (IsRectEmpty(A))
        Dest = B;
    else if (IsRectEmpty(B))
        Dest = A;
    else
        Dest = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                     std::max(A.Bottom, B.Bottom));
    // Only two empty operands get here with an empty Dest.
    if (IsRectEmpty(Dest)) {
        Dest = TRect();
        return false;
    }
    return true;
}

inline void OffsetRect(TRect& R, int DX, int DY)
{
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

// Width changes by twice DX; negative values shrink without a limit, so 10 wide with DX -6 becomes
// -2.
inline void InflateRect(TRect& R, int DX, int DY)
{
    R.Left -= DX;
    R.Right += DX;
    R.Top -= DY;
    R.Bottom += DY;
}
