// The number-format interpreter: the value's type and bits come from the
// front of the input, the format text from the rest.
#include <cstring>

#include "FuzzSupport.h"
#include "UWbNumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int kind = in.Byte();
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; i++) bits = bits << 8 | in.Byte();
    double number;
    std::memcpy(&number, &bits, sizeof number);
    const std::string format = in.Rest();

    Variant value;
    switch (kind % 6) {
    case 0: value = Variant(number); break;
    // Numbers of the sizes that cells hold.
    case 1: value = Variant(static_cast<double>(static_cast<std::int32_t>(bits)) / 100); break;
    case 2: value = Variant(std::string(reinterpret_cast<const char*>(&bits), 8)); break;
    case 3: value = Variant((bits & 1) != 0); break;
    case 4: value = Variant(static_cast<int>(bits)); break;
    default: break;
    }
    Refused([&] {
        TColor color = 0;
        bool hasDate = false, hasTime = false;
        (void)XlsFormatValue1904(value, format, kind & 0x80, color, hasDate, hasTime);
        (void)HasXlsDateTime(format, hasDate, hasTime);
    });
    return 0;
}
