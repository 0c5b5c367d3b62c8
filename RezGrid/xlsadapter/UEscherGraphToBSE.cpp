/*
 * Builds a blip-store entry in memory from raw picture bytes: it checks kind and size, hashes the
 * bytes, lays out the embedded blip, fills the entry's fixed header and hands both to a new
 * record. The lengths nest, so a change to the blip's prefix moves each of them.
 */
#include "UEscherGraphToBSE.h"

#include "UXlsMd5.h"

TBlipKind BlipKindOf(TXlsImgTypes DataType)
{
    switch (DataType) {
    case xli_Emf: return {2, 0xF01A, 0x3D4};
    case xli_Wmf: return {3, 0xF01B, 0x216};
    case xli_Jpeg: return {5, 0xF01D, 0x46A};
    case xli_Png: return {6, 0xF01E, 0x6E0};
    case xli_Bmp: return {7, 0xF01F, 0x7A8};
    default: return {1, 0xF019, 0};
    }
}

std::unique_ptr<TEscherBSERecord> ConvertGraphicToBSE(const std::string& Data, TXlsImgTypes DataType,
                                                      TEscherDwgGroupCache* DwgGroupCache,
                                                      TEscherDwgCache* DwgCache)
{
    if (DataType != xli_Jpeg && DataType != xli_Png && DataType != xli_Bmp) throw EExcelException(ErrNeedPngImage);
    // The entry's sizes are 32-bit; a picture must leave room for its headers.
    if (Data.size() > 0x7FFFFFFFu - 64) throw EExcelException(ErrInternal);
    const TBlipKind kind = BlipKindOf(DataType);
    const TMd5Stream::TDigest uid = TMd5Stream::Digest(Data.data(), Data.size());

    // The blip body is the 16-byte digest, one tag byte and then the picture, so 1000 picture
    // bytes make 1017.
    std::string embedded;
    embedded.reserve(uid.size() + 1 + Data.size());
    embedded.append(reinterpret_cast<const char*>(uid.data()), uid.size());
    embedded += '\xFF';
    embedded += Data;

    const auto blipBytes = static_cast<std::int32_t>(embedded.size());
    Byte header[bse::HeaderSize] = {};
    header[bse::WinType] = kind.WinType;
    header[bse::MacType] = 4;
    for (size_t i = 0; i < uid.size(); i++) header[bse::Uid + i] = uid[i];
    SetWord(header, bse::Tag, 0x00FF);
    // The 8 is the embedded record's own header: 1017 becomes 1025 here, and the entry's length
    // below adds the fixed header to that.
    SetLongWord(header, bse::BlipSize, static_cast<std::uint32_t>(blipBytes + 8));

    const TEscherRecordHeader bseHeader{static_cast<Word>(kind.WinType * 16 + 2), esc::BSE,
                                        blipBytes + 8 + bse::HeaderSize};
    auto result = std::make_unique<TEscherBSERecord>(bseHeader, DwgGroupCache, DwgCache, nullptr);
    // The instance sits above a 4-bit version, so JPEG's 0x46A is passed as 0x46A0.
    result->CopyFromData(header, {static_cast<Word>(kind.Instance << 4), kind.RecordType, blipBytes}, embedded);
    return result;
}
