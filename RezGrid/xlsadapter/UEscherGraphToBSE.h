// Turns the bytes of a picture into a blip-store entry whose unique id is
// the MD5 digest of those bytes.
#pragma once

#include <memory>
#include <string>

#include "UEscherRecords.h"

// A new entry with no references and no place in the store yet. Metafiles
// and unknown kinds cannot be added.
std::unique_ptr<TEscherBSERecord> ConvertGraphicToBSE(const std::string& Data, TXlsImgTypes DataType,
                                                      TEscherDwgGroupCache* DwgGroupCache,
                                                      TEscherDwgCache* DwgCache);

// The entry's picture type, embedded record type and instance for an image kind.
struct TBlipKind {
    Byte WinType;
    Word RecordType;
    Word Instance;
};
TBlipKind BlipKindOf(TXlsImgTypes DataType);
