// The client data a sheet drawing makes and reads for its shapes: the OBJ
// record behind a ClientData record and the TXO behind a ClientTextbox record.
#pragma once

#include <memory>

#include "UEscherRecords.h"

// An empty client data of the kind a tree waits for.
std::unique_ptr<TBaseClientData> NewClientData(TClientKind Kind);
// Whether R is the record that starts client data of that kind.
bool IsClientRecord(TClientKind Kind, const TBaseRecord& R);
// New objects: a picture, a comment (ids from MaxObjId) and an empty text.
std::unique_ptr<TBaseClientData> NewPictureObj(Word& MaxObjId);
std::unique_ptr<TBaseClientData> NewCommentObj(Word& MaxObjId);
std::unique_ptr<TBaseClientData> NewTextObj();
// An object of a comment (a note's box); null gives false.
bool IsCommentObj(const TBaseClientData* Data);
// An object holding an embedded OLE picture, which cannot be copied.
bool HasEmbeddedOle(const TBaseClientData* Data);
