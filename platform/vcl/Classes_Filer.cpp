// Reading and writing the binary property format.
#include "Classes.h"

#include "CodePage.h"

namespace {

std::string ValueTypeName(TValueType Type)
{
    // The number is shown because the byte may match no known value type.
    return "value type " + std::to_string(int(Type));
}

}  // namespace

// ---- TReader -----------------------------------------------------------------

TValueType TReader::ReadValue()
{
    Byte b = 0;
    if (FStream->Read(&b, 1) != 1)
        throw EReadError("Stream read error: a value is missing at the end of the stream");
    return TValueType(b);
}

TValueType TReader::NextValue()
{
    const TValueType type = ReadValue();
    // Peeks by stepping back over the byte, so the stream has to be seekable and the next read
    // sees the same type.
    FStream->Seek(-1, soCurrent);
    return type;
}

void TReader::ReadListBegin()
{
    const TValueType type = ReadValue();
    if (type != vaList)
        throw EReadError("Invalid property value: a list was expected, " + ValueTypeName(type) + " found");
}

void TReader::ReadListEnd()
{
    // A list has no stored length; a vaNull byte in the place of the next value closes it.
    const TValueType type = ReadValue();
    if (type != vaNull)
        throw EReadError("Invalid property value: the end of a list was expected, " + ValueTypeName(type) + " found");
}

std::string TReader::ReadBytes(std::uint32_t Count)
{
    // Checked before allocating: a damaged length must not ask for gigabytes.
    const Int64 left = FStream->Size() - FStream->Position();
    if (Int64(Count) > left)
        throw EReadError("Stream read error: a string of " + std::to_string(Count) + " bytes runs past the end (" +
                         std::to_string(left) + " left)");
    std::string bytes(Count, '\0');
    FStream->ReadBuffer(bytes.data(), Count);
    return bytes;
}

namespace {

std::uint32_t LittleEndian32(const std::string& B)
{
    // Needs four bytes, lowest first: 2C 01 00 00 gives 300. The Byte casts keep a char above 7F
    // from being sign-extended into the higher bits.
    return std::uint32_t(Byte(B[0])) | std::uint32_t(Byte(B[1])) << 8 | std::uint32_t(Byte(B[2])) << 16 |
           std::uint32_t(Byte(B[3])) << 24;
}

std::string AnsiToUtf8(const std::string& Bytes)
{
    try {
        return Cp932ToUtf8(Bytes);
    } catch (const ECodePageError& E) {
        // Rethrown as a read error so that callers meet bad text as the same exception type as
        // other damaged input.
        throw EReadError("Invalid property value: " + E.Message());
    }
}

}  // namespace

std::string TReader::ReadString()
{
    const TValueType type = ReadValue();
    switch (type) {
    // The short form has a one-byte length and the long form a four-byte one; both count encoded
    // bytes, not characters.
    case vaString: return AnsiToUtf8(ReadBytes(Byte(ReadBytes(1)[0])));
    case vaLString: return AnsiToUtf8(ReadBytes(LittleEndian32(ReadBytes(4))));
    case vaWString:
        // The type byte is put back because ReadWideString reads it itself. The two methods hand
        // over to each other without looping, since each decodes the types the other passes on.
        FStream->Seek(-1, soCurrent);
        return Utf16ToUtf8(ReadWideString());
    default: throw EReadError("Invalid property value: a string was expected, " + ValueTypeName(type) + " found");
    }
}

std::u16string TReader::ReadWideString()
{
    const TValueType type = ReadValue();
    if (type == vaString || type == vaLString) {
        FStream->Seek(-1, soCurrent);
        return Utf8ToUtf16(ReadString());
    }
    if (type != vaWString)
        throw EReadError("Invalid property value: a wide string was expected, " + ValueTypeName(type) + " found");
    const std::uint32_t count = LittleEndian32(ReadBytes(4));
    // Keeps count * 2 within 32 bits. A count of 0x80000001 would otherwise wrap to 2 bytes, and
    // the loop below would run far past them.
    if (count > 0x7FFFFFFFu / 2)
        throw EReadError("Stream read error: a wide string of " + std::to_string(count) + " characters");
    const std::string bytes = ReadBytes(count * 2);
    std::u16string out(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = char16_t(Byte(bytes[2 * i]) | Byte(bytes[2 * i + 1]) << 8);
    return out;
}

std::string TReader::ReadPropName()
{
    // A name has a length byte but no type byte, and its bytes are not converted from the code
    // page.
    return ReadBytes(Byte(ReadBytes(1)[0]));
}

void TReader::ReadDefinedProperty(TPersistent* Instance)
{
    FPropName = ReadPropName();
    FPropFound = false;
    // The instance offers its properties one by one through DefineProperty, which compares each
    // with FPropName and runs the matching reader.
    Instance->DefineProperties(this);
    // Copied before the clear, as the error message still needs it.
    const std::string name = FPropName;
    FPropName.clear();
    if (!FPropFound)
        throw EReadError("Error reading " + ClassNameOf(Instance) + "." + name + ": Property " + name +
                         " does not exist");
}

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
    // The first match wins; later offers in the same pass are skipped, so the data is read once.
    if (FPropFound || !ReadData || !SameText(Name, FPropName))
        return;
    FPropFound = true;
    ReadData(this);
}

// ---- TWriter -----------------------------------------------------------------

void TWriter::WriteValue(TValueType Value)
{
    const Byte b = Value;
    FStream->WriteBuffer(&b, 1);
}

void TWriter::WriteInteger32(std::uint32_t Value)
{
    // Lowest byte first, as LittleEndian32 expects: 300 becomes 2C 01 00 00. No type byte is
    // written.
    const Byte b[4] = {Byte(Value), Byte(Value >> 8), Byte(Value >> 16), Byte(Value >> 24)};
    FStream->WriteBuffer(b, 4);
}

void TWriter::WriteString(const std::string& Value)
{
    // Converted before measuring, because the stored length counts code page bytes and the UTF-8
    // size may differ.
    const std::string bytes = Utf8ToCp932(Value);
    // 255 is the largest length that fits in one byte; 256 bytes take the long form, with the
    // length 00 01 00 00.
    if (bytes.size() <= 255) {
        WriteValue(vaString);
        const Byte n = Byte(bytes.size());
        FStream->WriteBuffer(&n, 1);
    } else {
        WriteValue(vaLString);
        WriteInteger32(std::uint32_t(bytes.size()));
    }
    FStream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteWideString(const std::u16string& Value)
{
    WriteValue(vaWString);
    // Counts UTF-16 units, so a surrogate pair counts as two; the reader doubles this to get the
    // byte count.
    WriteInteger32(std::uint32_t(Value.size()));
    std::string bytes(Value.size() * 2, '\0');
    for (std::size_t i = 0; i < Value.size(); ++i) {
        // The low byte goes first whatever the machine's byte order: 0x3042 is stored as 42 30.
        bytes[2 * i] = char(Value[i] & 0xFF);
        bytes[2 * i + 1] = char(Value[i] >> 8);
    }
    FStream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteDefinedProperties(TPersistent* Instance)
{
    // The same DefineProperties that serves reading is used here; the filer passed in decides
    // which of the two callbacks runs.
    Instance->DefineProperties(this);
}

void TWriter::DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    // Nothing is written for a property without data, not even its name, so the reader will not
    // ask for it.
    if (!HasData || !WriteData)
        return;
    // The length has to fit in one byte. The check comes before the first write, so a name that is
    // too long leaves no partial entry.
    if (Name.size() > 255)
        throw EWriteError("Property name too long: " + Name);
    const Byte n = Byte(Name.size());
    FStream->WriteBuffer(&n, 1);
    FStream->WriteBuffer(Name.data(), Int64(n));
    WriteData(this);
}
