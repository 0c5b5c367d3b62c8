// One sheet's drawing: loading it with the shapes' OBJ and TXO records,
// saving, the first picture or comment of a sheet, and the per-picture
// operations of the workbook interface.
#include <typeinfo>

#include "CodePage.h"

#include "UEscherOtherRecords.h"
#include "UXlsEscher.h"
#include "UXlsEscher_Client.h"

namespace {

// Reads the 4-byte header, a word of id and a word of data size, and lets LoadRecord take the
// rest. A stream that ends inside the header throws.
std::unique_ptr<TBaseRecord> ReadNextRecord(TStream& Stream)
{
    Byte h[4];
    if (Stream.Read(h, 4) != 4) throw EExcelException(ErrExcelInvalid);
    return LoadRecord(Stream, TRecordHeader{GetWord(h, 0), GetWord(h, 2)});
}

// A record with a CONTINUE behind it still has bytes to give, even when Pos stands at the end of
// its own data.
bool UsedUp(const TBaseRecord* Record, Integer Pos)
{
    return !Record->Continue() && Pos >= Record->DataSize();
}

// Anchors go into 16-bit fields: out-of-range values are refused, not wrapped.
void CheckAnchorValue(Integer Value, Integer Max, TXlsMessageId Message)
{
    if (Value < 0 || Value > Max) throw EExcelException(Message, {Value});
}

// Name only serves the message, to tell the caller which of the four offsets was out of range.
void CheckOffset(Integer Value, Integer Max, const char* Name)
{
    if (Value < 0 || Value > Max) throw EExcelException(ErrXlsIndexOutBounds, {Value, Name, 0, Max});
}

}  // namespace

// AddImage and AddNewComment call this before they touch the tree, so a refused value leaves no
// half-made shape. NewAnchor relies on it when it casts these fields to Word.
void CheckImageProperties(const TImageProperties& P)
{
    CheckAnchorValue(P.Row1, 65535, ErrInvalidRow);
    CheckAnchorValue(P.Row2, 65535, ErrInvalidRow);
    CheckAnchorValue(P.Col1, 255, ErrInvalidCol);
    CheckAnchorValue(P.Col2, 255, ErrInvalidCol);
    CheckOffset(P.dx1, 1024, "dx1");
    CheckOffset(P.dx2, 1024, "dx2");
    CheckOffset(P.dy1, 255, "dy1");
    CheckOffset(P.dy2, 255, "dy2");
}

// Built on first use and kept for the life of the program, so callers may hold on to the
// reference. There is no file header in front: the bytes start with the info header.
const std::string& EmptyBmp()
{
    // A 40-byte info header (1x1, 1 bit per pixel, 2,834 pixels per metre),
    // the palette white and black, and one 4-byte pixel row: 52 bytes.
    static const std::string bmp = [] {
        std::string b(52, '\0');
        auto put32 = [&b](size_t Pos, std::uint32_t V) {
            // Lowest byte first: 2834 is 0x0B12 and is stored as 12 0B 00 00.
            for (int i = 0; i < 4; i++) b[Pos + i] = static_cast<char>(V >> (8 * i));
        };
        put32(0, 40);
        put32(4, 1);
        put32(8, 1);
        b[12] = 1;  // planes
        b[14] = 1;  // bits per pixel
        put32(24, 2834);
        put32(28, 2834);
        // Palette entry 0 is white and the pixel row at bytes 48 to 51 stays zero, so the single
        // pixel is white.
        put32(40, 0x00FFFFFF);
        put32(44, 0);
        return b;
    }();
    return bmp;
}

// ---- TDrawing ------------------------------------------------------------------------

TDrawing::TDrawing(TDrawingGroup* aDrawingGroup) : FDrawingGroup(aDrawingGroup) {}

// The flag has to be set before the tree goes, because the records were given a pointer to this
// cache.
TDrawing::~TDrawing()
{
    // The workbook frees its drawing group after the sheets: nothing here
    // reaches for it any more.
    FRecordCache.Destroying = true;
    FDgContainer.reset();
}

// The tree goes before the cache is reset, since its records hold a pointer to the cache.
void TDrawing::Clear()
{
    FVersion++;
    FDgContainer.reset();
    FRecordCache.Reset();
}

// Feeds the tree from a chain of records. Load consumes drawing bytes until the tree is complete
// or waits for client data; the loop then reads either the OBJ or TXO record asked for or the next
// MSODRAWING record, and goes on. A drawing can be loaded only while it has no tree; Clear makes
// it loadable again.
void TDrawing::LoadFromStream(TStream& DataStream, std::unique_ptr<TDrawingRecord> First, TSST* SST)
{
    FVersion++;
    if (FDgContainer) throw EExcelException(ErrExcelInvalid);
    Assert(FDrawingGroup != nullptr, "DrawingGroup can't be nil");
    FRecordCache.Reset();
    FRecordCache.CreateCaches();
    // rec is a plain pointer to the latest drawing record, so the records are owned here until
    // loading ends.
    std::vector<std::unique_ptr<TBaseRecord>> held;
    held.push_back(std::move(First));
    const TBaseRecord* rec = held.back().get();
    Integer pos = 0;
    Byte h[8];
    ReadMem(rec, pos, 8, h);
    const TEscherRecordHeader header{GetWord(h, 0), GetWord(h, 2), static_cast<std::int32_t>(GetLongWord(h, 4))};
    // The low four bits of the first word mark a container: 0x000F passes, 0x0002 does not. The
    // outermost record has to be one.
    if ((header.Pre & 0x000F) != 0x000F) throw EExcelException(ErrLoadingEscher);
    FDgContainer = std::make_unique<TEscherContainerRecord>(header, FDrawingGroup->GetRecordCache(), &FRecordCache,
                                                            nullptr);
    FDgContainer->Load(rec, pos);
    for (;;) {
        TClientKind kind;
        const bool waiting = FDgContainer->WaitingClientData(kind);
        // Both conditions are needed: the container may have all its own bytes while its last
        // shape still waits for the OBJ or TXO record that follows.
        if (FDgContainer->Loaded() && !waiting) break;
        if (waiting) {
            // Client data comes in a record of its own, so the drawing bytes read so far must be
            // used up first. Leftover bytes mean that the tree and the records disagree.
            if (!UsedUp(rec, pos)) throw EExcelException(ErrExcelInvalid);
            std::unique_ptr<TBaseRecord> r = ReadNextRecord(DataStream);
            if (!IsClientRecord(kind, *r)) throw EExcelException(ErrUnsupportedDrawingRecord);
            std::unique_ptr<TBaseClientData> data = NewClientData(kind);
            data->LoadFromStream(DataStream, std::move(r), SST);
            // Reading an object can also yield a record with further drawing bytes. It is taken
            // out before data is handed to the tree, and loading goes on from its start.
            std::unique_ptr<TBaseRecord> rest = std::move(data->RemainingData);
            FDgContainer->AssignClientData(std::move(data));
            if (rest) {
                held.push_back(std::move(rest));
                rec = held.back().get();
                pos = 0;
                FDgContainer->Load(rec, pos);
            }
            // Back to the top without reading a drawing record: the tree may already wait for the
            // next client data, or be complete.
            continue;
        }
        if (!UsedUp(rec, pos)) throw EExcelException(ErrExcelInvalid);
        std::unique_ptr<TBaseRecord> r = ReadNextRecord(DataStream);
        // Nothing is waiting but the tree is incomplete, so only more drawing bytes are acceptable
        // here.
        if (r->Id != xlr::MSODRAWING_) throw EExcelException(ErrExcelInvalid);
        held.push_back(std::move(r));
        rec = held.back().get();
        pos = 0;
        FDgContainer->Load(rec, pos);
    }
    // Sorting waits until the tree is complete and all its shapes are known; the solver, when
    // there is one, is fixed up after that.
    FRecordCache.Shape->Sort();
    if (FRecordCache.Solver) FRecordCache.Solver->FixPointers();
}

// Writes the tree with a break list, which says where the drawing bytes are split into records.
// The list TotalSize left behind is used if it belongs to the current save pass; otherwise it is
// worked out here.
void TDrawing::SaveToStream(TStream& DataStream)
{
    // Moving the plan out means it serves one write at most, even when it turns out to be from
    // another pass.
    std::unique_ptr<TBreakList> plan = std::move(FPlan);
    const bool planned = plan && FPlanPass != 0 && FPlanPass == TSavePass::Current();
    if (!FDgContainer) return;
    if (!planned) {
        plan = std::make_unique<TBreakList>(0);
        std::int32_t nextPos = 0, realSize = 0, nextDwg = xlr::MSODRAWING_;
        FDgContainer->SplitRecords(nextPos, realSize, nextDwg, plan.get());
        // The closing entry carries the end position, just as in TotalSize; both places must build
        // the list alike.
        plan->Add(0, nextPos);
    }
    // The plan was counted from zero, before the place of the drawing in the stream was known, so
    // the current position is supplied just before writing.
    plan->AddToZeroPos(static_cast<std::int32_t>(DataStream.Position()));
    FDgContainer->SaveToStream(DataStream, *plan);
}

// Runs the same split as the write, but only to add up the size. Although const, it replaces
// FPlan: an old plan is dropped first, even for an empty drawing. A plan left by ShapesSize
// describes the reduced tree and so fits only a write of the same shapes.
Int64 TDrawing::TotalSize() const
{
    FPlan.reset();
    if (!FDgContainer) return 0;
    std::int32_t nextPos = 0, realSize = 0, nextDwg = xlr::MSODRAWING_;
    // In a save pass the write follows with nothing changed: keep the plan.
    FPlanPass = TSavePass::Current();
    // Outside a save pass Current gives 0 and no plan is kept, because the tree could change
    // before it is written.
    std::unique_ptr<TBreakList> plan = FPlanPass ? std::make_unique<TBreakList>(0) : nullptr;
    FDgContainer->SplitRecords(nextPos, realSize, nextDwg, plan.get());
    if (plan) {
        plan->Add(0, nextPos);
        FPlan = std::move(plan);
    }
    return realSize;
}

// Replaces the tree with the smallest usable one: a drawing record and a shape group that holds
// just its own first shape. Shapes that were there are lost. The group's Dgg must exist, and this
// is checked before the old tree is dropped.
void TDrawing::CreateBasicDrawingInfo()
{
    FVersion++;
    Assert(FDrawingGroup != nullptr, "DrawingGroup can't be nil");
    TEscherDwgGroupCache* group = FDrawingGroup->GetRecordCache();
    if (!group->Dgg) throw EExcelException(ErrLoadingEscher);
    FDgContainer.reset();
    FRecordCache.Reset();
    FRecordCache.CreateCaches();
    auto root = std::make_unique<TEscherContainerRecord>(TEscherRecordHeader{0x000F, esc::DgContainer, 0}, group,
                                                         &FRecordCache, nullptr);
    Integer dgId = 0;
    std::uint32_t firstId = 0;
    // The drawing id and first shape id come from the group's table, and have to be known before
    // the drawing record is made from them.
    group->Dgg->GetNewDgIdAndCluster(dgId, firstId);
    FDrawingGroup->AddDwg();
    // The plain pointers dg, patriarch and shape stay valid because their parents own the records,
    // up to root.
    auto* dg = static_cast<TEscherDgRecord*>(
        root->AddChild(std::make_unique<TEscherDgRecord>(dgId, 0, firstId, group, &FRecordCache, root.get())));
    auto* patriarch = static_cast<TEscherContainerRecord*>(root->AddChild(std::make_unique<TEscherSpgrContainerRecord>(
        TEscherRecordHeader{0x000F, esc::SpgrContainer, 0}, group, &FRecordCache, root.get())));
    auto* shape = static_cast<TEscherContainerRecord*>(patriarch->AddChild(std::make_unique<TEscherSpContainerRecord>(
        TEscherRecordHeader{0x000F, esc::SpContainer, 0}, group, &FRecordCache, patriarch)));
    auto spgr = std::make_unique<TEscherDataRecord>(TEscherRecordHeader{0x0001, esc::Spgr, 16}, group, &FRecordCache,
                                                    shape);
    spgr->ClearData();
    shape->AddChild(std::move(spgr));
    shape->AddChild(std::make_unique<TEscherSPRecord>(0x0002, dg->IncMaxShapeId(), 0x0005, group, &FRecordCache, shape));
    // The member takes the tree only when it is complete; if a step above throws, FDgContainer
    // stays null.
    FDgContainer = std::move(root);
}

// Makes a tree when there is none, or when the anchor cache is missing. AddShape uses Patriarch
// and Dg without testing them, so this has to run before it.
void TDrawing::EnsureDrawing()
{
    if (!FDgContainer || !FRecordCache.Anchor) CreateBasicDrawingInfo();
    if (!FRecordCache.Patriarch || !FRecordCache.Dg) throw EExcelException(ErrLoadingEscher);
}

// Adds an empty shape under the patriarch with a fresh shape id, ready for its properties, anchor
// and client data. The patriarch owns the result.
TEscherSpContainerRecord* TDrawing::AddShape(Word ShapePre, TSheet*)
{
    TEscherSpgrContainerRecord* patriarch = FRecordCache.Patriarch;
    TEscherDwgGroupCache* group = FDrawingGroup->GetRecordCache();
    auto* shape = static_cast<TEscherSpContainerRecord*>(patriarch->AddChild(
        std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0x000F, esc::SpContainer, 0}, group,
                                                   &FRecordCache, patriarch)));
    try {
        shape->AddChild(std::make_unique<TEscherSPRecord>(ShapePre, FRecordCache.Dg->IncMaxShapeId(), 0x0A00, group,
                                                          &FRecordCache, shape));
    } catch (...) {
        // Without this, a shape lacking its SP record would stay in the tree when making that
        // record fails.
        patriarch->FContainedRecords.Delete(patriarch->FContainedRecords.IndexOf(shape));
        throw;
    }
    return shape;
}

namespace {

// The record is 18 bytes long: the flag and eight position fields, nine words in all. The values
// must have passed CheckImageProperties, or the casts would wrap: column 256 fits a Word but not
// the sheet, and row 65536 would become 0.
TEscherClientAnchorRecord* NewAnchor(TEscherContainerRecord* Shape, Word Flag, const TImageProperties& P,
                                     TEscherDwgGroupCache* Group, TEscherDwgCache* Cache, TSheet* dSheet)
{
    auto anchor = std::make_unique<TEscherClientAnchorRecord>(TEscherRecordHeader{0, esc::ClientAnchor, 18}, Group,
                                                              Cache, Shape);
    anchor->ClearData();
    TClientAnchor a;
    a.Flag = Flag;
    a.Col1 = static_cast<Word>(P.Col1);
    a.Dx1 = static_cast<Word>(P.dx1);
    a.Row1 = static_cast<Word>(P.Row1);
    a.Dy1 = static_cast<Word>(P.dy1);
    a.Col2 = static_cast<Word>(P.Col2);
    a.Dx2 = static_cast<Word>(P.dx2);
    a.Row2 = static_cast<Word>(P.Row2);
    a.Dy2 = static_cast<Word>(P.dy2);
    anchor->SetAnchor(a, dSheet);
    return static_cast<TEscherClientAnchorRecord*>(Shape->AddChild(std::move(anchor)));
}

// TextBox picks the record class, and FindObjId later tells text from objects by that class. Data
// moves into the record; the returned pointer is owned by Shape.
TEscherClientDataRecord* NewClientDataRecord(TEscherContainerRecord* Shape, std::unique_ptr<TBaseClientData> Data,
                                             TEscherDwgGroupCache* Group, TEscherDwgCache* Cache, bool TextBox)
{
    std::unique_ptr<TEscherClientDataRecord> rec;
    if (TextBox)
        rec = std::make_unique<TEscherClientTextBoxRecord>(TEscherRecordHeader{0, esc::ClientTextbox, 0}, Group, Cache,
                                                           Shape);
    else
        rec = std::make_unique<TEscherClientDataRecord>(TEscherRecordHeader{0, esc::ClientData, 0}, Group, Cache,
                                                        Shape);
    rec->ClearData();
    rec->AssignClientData(std::move(Data));
    return static_cast<TEscherClientDataRecord*>(Shape->AddChild(std::move(rec)));
}

// Anchor types other than the two named get 3, the flag AddNewComment also uses for its boxes.
Word AnchorFlag(TWbAnchorType Anchor)
{
    switch (Anchor) {
    case at_MoveAndResize: return 0;
    case at_MoveAndDontResize: return 2;
    default: return 3;
    }
}

}  // namespace

// Adds a picture as a new top-level shape with three parts: properties that point to the stored
// image, an anchor and an OBJ. If a part fails, the shape is taken out again and the exception
// goes on to the caller. When a new tree is needed, the drawing group must already have its Dgg.
void TDrawing::AddImage(const std::string& Data, TXlsImgTypes DataType, const TImageProperties& Properties,
                        TWbAnchorType Anchor, TSheet* dSheet)
{
    FVersion++;
    CheckImageProperties(Properties);
    const bool empty = Data.empty();
    const std::string& bytes = empty ? EmptyBmp() : Data;
    // The type must change together with the bytes, since the caller's type says nothing about the
    // substitute bitmap.
    if (empty) DataType = xli_Bmp;
    EnsureDrawing();
    TEscherDwgGroupCache* group = FDrawingGroup->GetRecordCache();
    const WideString name = Utf8ToUtf16(Properties.FileName);
    // Two bytes per UTF-16 unit plus two for the end: "a.png" takes 12, which makes the property
    // record 24 + 12 = 36 bytes long.
    const std::int32_t nameBytes = static_cast<std::int32_t>(2 * name.size() + 2);

    TEscherSpContainerRecord* shape = AddShape(0x04B2, dSheet);
    try {
        auto opt = std::make_unique<TEscherOPTRecord>(TEscherRecordHeader{0x0043, esc::Opt, 24 + nameBytes}, group,
                                                      &FRecordCache, shape);
        opt->ClearData();
        const Integer entry = opt->AddImg(bytes, DataType);
        // Picture numbers count from 1, so entry 0 is stored as 1; TKeptPictureRefs::Scan reads 0
        // as no picture. The second property holds the byte length of the name, whose text follows
        // the table.
        const std::pair<Word, std::uint32_t> props[] = {{0x4104, static_cast<std::uint32_t>(entry + 1)},
                                                        {0xC105, static_cast<std::uint32_t>(nameBytes)},
                                                        {0x01BF, 0x00010000},
                                                        {0x03BF, 0x00080000}};
        // A property takes 6 bytes, a word of id and a 4-byte value. Four of them fill bytes 0 to
        // 23, matching the count in the header (0x0043 >> 4 is 4), and the name starts at 24.
        for (int i = 0; i < 4; i++) {
            SetWord(opt->Data, 6 * i, props[i].first);
            SetLongWord(opt->Data, 6 * i + 2, props[i].second);
        }
        for (size_t c = 0; c < name.size(); c++) SetWord(opt->Data, 24 + 2 * c, static_cast<Word>(name[c]));
        TEscherOPTRecord* added = static_cast<TEscherOPTRecord*>(shape->AddChild(std::move(opt)));
        // The reference AddImg counted now belongs to the table's picture list.
        added->AfterCreate();
        NewAnchor(shape, AnchorFlag(Anchor), Properties, group, &FRecordCache, dSheet);
        NewClientDataRecord(shape, NewPictureObj(FRecordCache.MaxObjId), group, &FRecordCache, false);
    } catch (...) {
        // Deleting the shape also takes the parts already added to it.
        RemoveTopShape(shape);
        throw;
    }
}

// Adds a comment box: a shape with fixed properties, an anchor, an OBJ and an empty text. The
// result is the record with the OBJ, not the text box, and it belongs to the tree, so it is no
// longer valid once the shape is removed.
TEscherClientDataRecord* TDrawing::AddNewComment(const TImageProperties& Properties, TSheet* dSheet)
{
    FVersion++;
    CheckImageProperties(Properties);
    Assert(FDrawingGroup != nullptr, "DrawingGroup can't be nil");
    // Has to come before EnsureDrawing, which throws if it must build a tree while the group has
    // no Dgg.
    FDrawingGroup->EnsureDwgGroup();
    EnsureDrawing();
    TEscherDwgGroupCache* group = FDrawingGroup->GetRecordCache();
    TEscherSpContainerRecord* shape = AddShape(0x0CA2, dSheet);
    try {
        // Nine properties of 6 bytes give the 54, and 0x0093 >> 4 gives the 9. A property added to
        // the table changes both, and the loop bound as well.
        auto opt = std::make_unique<TEscherOPTRecord>(TEscherRecordHeader{0x0093, esc::Opt, 54}, group,
                                                      &FRecordCache, shape);
        opt->ClearData();
        const std::pair<Word, std::uint32_t> props[] = {{0x0080, 0},          {0x00BF, 0x00080008},
                                                        {0x0158, 0},          {0x0181, 0x08000050},
                                                        {0x0183, 0x08000050}, {0x01BF, 0x00110010},
                                                        {0x0201, 0},          {0x023F, 0x00030003},
                                                        {0x03BF, 0x000A0002}};
        for (int i = 0; i < 9; i++) {
            SetWord(opt->Data, 6 * i, props[i].first);
            SetLongWord(opt->Data, 6 * i + 2, props[i].second);
        }
        shape->AddChild(std::move(opt));
        NewAnchor(shape, 3, Properties, group, &FRecordCache, dSheet);
        TEscherClientDataRecord* data =
            NewClientDataRecord(shape, NewCommentObj(FRecordCache.MaxObjId), group, &FRecordCache, false);
        NewClientDataRecord(shape, NewTextObj(), group, &FRecordCache, true);
        return data;
    } catch (...) {
        RemoveTopShape(shape);
        throw;
    }
}

// ---- Pictures by index -----------------------------------------------------------------

Integer TDrawing::DrawingCount() const
{
    // Without a tree or picture cache the count is 0, so index checks made against it also keep
    // the null cache from being used.
    return FDgContainer && FRecordCache.Blip ? FRecordCache.Blip->Count() : 0;
}

TEscherOPTRecord* TDrawing::Picture(Integer Index) const
{
    Assert(Index >= 0 && Index < DrawingCount(), "Index out of range");
    return (*FRecordCache.Blip)[Index];
}

namespace {
// Goes from the properties up to the top-level record. The result is null if that is not a single
// shape's container or has no anchor.
TEscherClientAnchorRecord* AnchorOf(TEscherOPTRecord* Opt)
{
    auto* shape = dynamic_cast<TEscherSpContainerRecord*>(Opt->FindRoot());
    return shape ? shape->ClientAnchor : nullptr;
}
}  // namespace

// A picture without an anchor of its own gives a default anchor, whereas SetAnchor throws for it.
TClientAnchor TDrawing::GetAnchor(Integer Index) const
{
    TEscherClientAnchorRecord* anchor = AnchorOf(Picture(Index));
    return anchor ? anchor->GetAnchor() : TClientAnchor();
}

void TDrawing::SetAnchor(Integer Index, const TClientAnchor& Anchor, TSheet* dSheet)
{
    FVersion++;
    TEscherClientAnchorRecord* anchor = AnchorOf(Picture(Index));
    if (!anchor) throw EExcelException(ErrChangingEscher);
    anchor->SetAnchor(Anchor, dSheet);
}

void TDrawing::GetDrawingFromStream(Integer Index, TStream& Stream, TXlsImgTypes& DataType) const
{
    Picture(Index)->GetImageFromStream(Stream, DataType);
}

WideString TDrawing::GetDrawingName(Integer Index) const
{
    return Picture(Index)->GetShapeName();
}

Integer TDrawing::GetDrawingRow(Integer Index) const
{
    return Picture(Index)->Row();
}

namespace {
// With 3 pictures, indexes 0 to 2 pass and 3 throws, naming the range 0 to 2.
void CheckListIndex(Integer Index, Integer Count)
{
    if (Index < 0 || Index >= Count) throw EExcelException(ErrXlsIndexOutBounds, {Index, "ImageIndex", 0, Count - 1});
}
}  // namespace

void TDrawing::AssignDrawing(Integer Index, const std::string& Data, TXlsImgTypes DataType)
{
    // Empty data is turned over to ClearImage, which makes its own index check.
    if (Data.empty()) return ClearImage(Index);
    CheckListIndex(Index, DrawingCount());
    (*FRecordCache.Blip)[Index]->ReplaceImg(Data, DataType);
}

// Puts the 1x1 bitmap in place of the image but keeps the shape, so the picture stays in the list,
// unlike after DeleteImage.
void TDrawing::ClearImage(Integer Index)
{
    CheckListIndex(Index, DrawingCount());
    (*FRecordCache.Blip)[Index]->ReplaceImg(EmptyBmp(), xli_Bmp);
}

// Removes the whole top-level shape around the picture, together with whatever else that shape
// contains.
void TDrawing::DeleteImage(Integer Index)
{
    if (!FRecordCache.Patriarch) throw EExcelException(ErrLoadingEscher);
    CheckListIndex(Index, DrawingCount());
    RemoveTopShape((*FRecordCache.Blip)[Index]->FindRoot());
}

// The common way out for shapes, also used to undo a failed AddImage or AddNewComment. Only a
// direct child of the patriarch is accepted; a record deeper in the tree is not found and throws.
// Afterwards pointers to the shape and its records are invalid.
void TDrawing::RemoveTopShape(TEscherRecord* Shape)
{
    FVersion++;
    TEscherSpgrContainerRecord* patriarch = FRecordCache.Patriarch;
    if (!patriarch) throw EExcelException(ErrLoadingEscher);
    const Integer i = patriarch->FContainedRecords.IndexOf(Shape);
    if (i < 0 || Shape == patriarch) throw EExcelException(ErrChangingEscher);
    // An embedded chart going with its shape gives back the pictures of its own drawing.
    ReleaseKeptPictures(Shape);
    // This must follow the release above, which finds the charts through the object cache and
    // compares their root with Shape while it is still in the tree.
    patriarch->FContainedRecords.Delete(i);
}

// Record may sit anywhere inside the shape; the whole top-level shape goes with it. Null does
// nothing.
void TDrawing::RemoveShapeOf(TEscherRecord* Record)
{
    if (!Record) return;
    if (!FRecordCache.Patriarch) throw EExcelException(ErrLoadingEscher);
    RemoveTopShape(Record->FindRoot());
}

// Searches the objects in a ring that begins behind the last match. If ids repeat, calls in a row
// therefore step through the duplicates instead of returning the first one again.
TEscherClientDataRecord* TDrawing::FindObjId(Word ObjId) const
{
    if (!FRecordCache.Obj) return nullptr;
    const TEscherObjCache& objs = *FRecordCache.Obj;
    const Integer n = objs.Count();
    // Notes usually name objects in file order: start after the last match.
    for (Integer k = 0; k < n; k++) {
        // With 4 objects and the last match at 1, the order is 2, 3, 0, 1. The remainder also
        // brings the start back into range after the list has shrunk, and an empty list never gets
        // here.
        const Integer i = (FLastFound + 1 + k) % n;
        TEscherClientDataRecord* r = objs[i];
        // Text boxes share this cache with the objects, but the search is for an OBJ, so they are
        // passed over before ids are compared.
        if (dynamic_cast<TEscherClientTextBoxRecord*>(r)) continue;
        if (r->ClientData() && r->ClientData()->GetId() == ObjId) {
            // Remembered only on a match; a failed search leaves the starting point where it was.
            FLastFound = i;
            return r;
        }
    }
    return nullptr;
}
