// Format: the class library's "%[index:][-][width][.precision]type" rules.
#include "SysUtils.h"
#include "SysUtils_Internal.h"

#include <cstdint>

using namespace sysutils_detail;

namespace {

// Larger widths or precisions are taken as a broken format, not a request
// for megabytes of blanks.
constexpr int MaxWidth = 100000;

// Formats one string: Run copies literal text, Specifier parses one % item and Convert makes its
// text. All of them draw arguments through the cursor FNext. The format is held by reference and
// the arguments by pointer, so both must outlive the object.
class Formatter {
public:
    Formatter(const std::string& Fmt, const TVarRec* Args, std::size_t Count)
        : FFmt(Fmt), FArgs(Args), FCount(Count)
    {
    }

    std::string Run()
    {
        std::string out;
        std::size_t i = 0;
        while (i < FFmt.size()) {
            const std::size_t percent = FFmt.find('%', i);
            if (percent == std::string::npos) {
                out.append(FFmt, i, std::string::npos);
                break;
            }
            out.append(FFmt, i, percent - i);
            i = percent + 1;
            // "%%" gives one percent sign and takes no argument.
            if (i < FFmt.size() && FFmt[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Specifier moves i past the type letter, so the scan goes on behind the item.
            out += Specifier(i);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const
    {
        throw EConvertError("Format '" + FFmt + "' invalid or incompatible with argument");
    }

    // Moves the cursor on, so widths and precisions given as "*" use up arguments just as values
    // do.
    const TVarRec& NextArg()
    {
        if (FNext >= FCount)
            throw EConvertError("No argument for format '" + FFmt + "'");
        return FArgs[FNext++];
    }

    // Digits or "*" (an integer argument); -1 when neither is there.
    int Number(std::size_t& i)
    {
        if (i < FFmt.size() && FFmt[i] == '*') {
            ++i;
            const TVarRec& arg = NextArg();
            if (arg.VType != TVarRec::vtInteger && arg.VType != TVarRec::vtInt64)
                Invalid();
            // Checked before the cast to int, which could cut off a large 64-bit value.
            if (arg.VInt64 > MaxWidth)
                Invalid();
            // A negative argument counts as no number given.
            return arg.VInt64 < 0 ? -1 : static_cast<int>(arg.VInt64);
        }
        if (i >= FFmt.size() || FFmt[i] < '0' || FFmt[i] > '9')
            return -1;
        long long v = 0;
        while (i < FFmt.size() && FFmt[i] >= '0' && FFmt[i] <= '9') {
            v = v * 10 + (FFmt[i++] - '0');
            // Checking after each digit stops a long run of digits before v can overflow.
            if (v > MaxWidth)
                Invalid();
        }
        return static_cast<int>(v);
    }

    std::string Specifier(std::size_t& i)
    {
        // The first number may be an index or a width; only a following ":" tells which.
        int width = Number(i);
        if (i < FFmt.size() && FFmt[i] == ':') {
            ++i;
            // Later items continue from here: "%1:s %s" takes arguments 1 and 2. An empty index,
            // as in "%:d", starts again at 0.
            FNext = width < 0 ? 0 : static_cast<std::size_t>(width);
            width = -1;
        }
        bool left = false;
        if (i < FFmt.size() && FFmt[i] == '-') {
            left = true;
            ++i;
        }
        // Still unread after an index or a "-"; in "%5d" the width was already taken above.
        if (width < 0)
            width = Number(i);
        int precision = -1;
        if (i < FFmt.size() && FFmt[i] == '.') {
            ++i;
            precision = Number(i);
            // A point without a number means precision 0, not the default.
            if (precision < 0)
                precision = 0;
        }
        if (i >= FFmt.size())
            Invalid();
        char type = FFmt[i++];
        if (type >= 'A' && type <= 'Z')
            type = static_cast<char>(type - 'A' + 'a');
        // The value is fetched after any "*", so "%*.*f" takes width, precision and value in that
        // order.
        std::string text = Convert(type, precision, NextArg());
        // Counts characters, not bytes, so that text beyond ASCII lines up too. A longer text is
        // never cut to the width.
        const std::size_t length = Utf8Length(text);
        if (width > 0 && length < static_cast<std::size_t>(width)) {
            const std::string pad(width - length, ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    static std::string MinimumDigits(std::string digits, int precision)
    {
        if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
            digits.insert(0, precision - digits.size(), '0');
        return digits;
    }

    // The argument's type must fit the letter; nothing is converted, so an integer given to "%f"
    // throws.
    std::string Convert(char type, int precision, const TVarRec& arg)
    {
        const bool integer = arg.VType == TVarRec::vtInteger || arg.VType == TVarRec::vtInt64;
        switch (type) {
        case 'd': {
            if (!integer)
                Invalid();
            const bool negative = arg.VInt64 < 0;
            // Negated as unsigned, because the lowest Int64 has no positive counterpart: its
            // magnitude is 9223372036854775808.
            const std::uint64_t magnitude =
                negative ? 0 - static_cast<std::uint64_t>(arg.VInt64) : static_cast<std::uint64_t>(arg.VInt64);
            std::string text = MinimumDigits(std::to_string(magnitude), precision);
            // The sign comes after the padding and is not counted as a digit: -5 with "%.3d" gives
            // "-005".
            if (negative)
                text.insert(text.begin(), '-');
            return text;
        }
        case 'u': {
            if (!integer)
                Invalid();
            // A vtInteger is cut to 32 bits, so -1 shows as 4294967295; as vtInt64 it shows as
            // 18446744073709551615.
            const std::uint64_t v = arg.VType == TVarRec::vtInteger
                                        ? static_cast<std::uint32_t>(arg.VInt64)
                                        : static_cast<std::uint64_t>(arg.VInt64);
            return MinimumDigits(std::to_string(v), precision);
        }
        case 'x': {
            if (!integer)
                Invalid();
            // The same cut to 32 bits keeps a negative vtInteger from showing 16 hex digits.
            const Int64 v = arg.VType == TVarRec::vtInteger
                                ? static_cast<Int64>(static_cast<std::uint32_t>(arg.VInt64))
                                : arg.VInt64;
            return MinimumDigits(IntToHex(v, 0), precision);
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (arg.VType != TVarRec::vtExtended)
                Invalid();
            const long double v = arg.VExtended;
            if (precision > 18)
                precision = 18;
            // For e and g the precision counts significant digits; for f, n and m it counts
            // decimals.
            switch (type) {
            case 'e':
                return FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3);
            case 'g':
                return FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3);
            case 'f':
                return FloatToStrF(v, ffFixed, 18, precision < 0 ? 6 : precision);
            case 'n':
                return FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision);
            default:
                return FloatToStrF(v, ffCurrency, 18,
                                   precision < 0 ? FormatSettings().CurrencyDecimals : precision);
            }
        }
        case 's': {
            if (arg.VType != TVarRec::vtString && arg.VType != TVarRec::vtChar)
                Invalid();
            // The precision limits characters; Utf8Prefix turns it into bytes, so no character is
            // split.
            if (precision >= 0)
                return arg.VString.substr(0, Utf8Prefix(arg.VString, precision));
            return arg.VString;
        }
        case 'p': {
            if (arg.VType != TVarRec::vtPointer)
                Invalid();
            // Two hex digits per byte give pointers a fixed width, 16 digits on a 64-bit platform.
            return IntToHex(static_cast<Int64>(reinterpret_cast<std::uintptr_t>(arg.VPointer)),
                            static_cast<int>(sizeof(void*) * 2));
        }
        default:
            Invalid();
        }
    }

    const std::string& FFmt;
    const TVarRec* FArgs;
    std::size_t FCount;
    std::size_t FNext = 0;
};

}  // namespace

std::string Format(const std::string& Fmt, const std::vector<TVarRec>& Args)
{
    return Formatter(Fmt, Args.data(), Args.size()).Run();
}

std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args)
{
    return Formatter(Fmt, Args.begin(), Args.size()).Run();
}
