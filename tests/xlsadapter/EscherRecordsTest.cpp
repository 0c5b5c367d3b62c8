// The drawing record tree: loading across record boundaries, records it does
// not know kept byte for byte, the split save and its size, id allocation,
// deep copies and the refusals of damaged trees.
#include <gtest/gtest.h>

#include "EscherSupport.h"
#include "UEscherOtherRecords.h"

namespace escher_records_test {

using namespace escher;
using recordbytes::Records;

namespace {

// The bare caches allow trees to be built without a whole TDrawingGroup. NoCaches is left without
// CreateCaches and goes to records that belong to no sheet.
struct TGroupEnv {
    TEscherDwgGroupCache Group;
    TEscherDwgCache NoCaches;
};

// A small sheet drawing: drawing record, patriarch, one shape with an
// unknown property table, a regroup atom and an unknown container.
Bytes SmallDrawing()
{
    const Bytes patriarchShape =
        Container(esc::SpContainer, {Atom(0x0001, 0xF009, Bytes(16, 0)), Atom(0x0002, esc::Sp, Longs({1024, 5}))});
    // The 18 bytes under 0x0033 match three properties of six bytes, so the record is well formed
    // although its type is not known.
    const Bytes shape = Container(esc::SpContainer, {Atom(0x04B2, esc::Sp, Longs({1025, 0xA00})),
                                                     Atom(0x0033, 0xF122, Bytes(18, 7)),
                                                     Atom(0x0000, 0xF118, Longs({1, 2, 3}))});
    return Container(esc::DgContainer,
                     {Atom(0x0010, esc::Dg, Longs({2, 1025})),
                      Container(esc::SpgrContainer, {patriarchShape, shape}),
                      Container(0xF0FF, {Atom(0x0000, 0xF0FE, Bytes(5, 9))})});
}

Bytes LoadAndSave(const Bytes& Tree, std::vector<size_t> Cuts)
{
    TGroupEnv env;
    TEscherDwgCache cache;
    cache.CreateCaches();
    std::unique_ptr<TBaseRecord> rec = Biff(0x00EC, Tree, Cuts);
    const TBaseRecord* r = rec.get();
    Integer pos = 0;
    Byte h[8];
    // ReadMem moves pos on, and may move r to the next CONTINUE when a cut falls inside the
    // header. That is why r is a separate pointer while rec keeps the ownership.
    ReadMem(r, pos, 8, h);
    TEscherContainerRecord root({GetWord(h, 0), GetWord(h, 2), static_cast<std::int32_t>(GetLongWord(h, 4))},
                                &env.Group, &cache, nullptr);
    root.Load(r, pos);
    EXPECT_TRUE(root.Loaded());
    const Bytes out = SaveTree(root, 0x00EC);
    // The root was declared after the cache, so it is destroyed first. The flag has to be set by
    // then, as in the other tests that build trees.
    cache.Destroying = true;
    return out;
}

Bytes WithBiffHeader(Word Id, const Bytes& Data)
{
    Bytes b(4);
    SetWord(b, 0, Id);
    // The size field has 16 bits, so the data must fit one record. The small tree does.
    SetWord(b, 2, static_cast<Word>(Data.size()));
    b.insert(b.end(), Data.begin(), Data.end());
    return b;
}

}  // namespace

TEST(EscherTree, EverySplitPointLoadsTheSameTreeAndUnknownRecordsKeepTheirBytes)
{
    const Bytes tree = SmallDrawing();
    // Saving does its own splitting at the record limit, so the cuts of the input leave no trace
    // and one record is expected each time.
    const Bytes expected = WithBiffHeader(0x00EC, tree);
    EXPECT_EQ(LoadAndSave(tree, {}), expected);
    // Headers (and data) cut by a CONTINUE anywhere, twice.
    for (size_t cut = 1; cut < tree.size(); cut++) {
        ASSERT_EQ(LoadAndSave(tree, {cut}), expected) << "cut at " << cut;
        // A second cut three bytes on can fall into the same 8-byte header: cuts at 2 and 5 spread
        // the root's header over three records.
        if (cut + 3 < tree.size()) {
            ASSERT_EQ(LoadAndSave(tree, {cut, cut + 3}), expected) << "cuts at " << cut;
        }
    }
}

TEST(EscherTree, TypesBecomeTheirClasses)
{
    TGroupEnv env;
    TEscherDwgCache cache;
    cache.CreateCaches();
    const Bytes tree = SmallDrawing();
    std::unique_ptr<TBaseRecord> rec = Biff(0x00EC, tree);
    const TBaseRecord* r = rec.get();
    // The root's header is passed in by hand on the next line, so loading starts behind its eight
    // bytes.
    Integer pos = 8;
    TEscherContainerRecord root({0xF, esc::DgContainer, static_cast<std::int32_t>(tree.size() - 8)}, &env.Group,
                                &cache, nullptr);
    root.Load(r, pos);
    ASSERT_TRUE(root.Loaded());
    EXPECT_NE(dynamic_cast<TEscherDgRecord*>(root.FContainedRecords[0]), nullptr);
    auto* patriarch = dynamic_cast<TEscherSpgrContainerRecord*>(root.FContainedRecords[1]);
    ASSERT_NE(patriarch, nullptr);
    // The cache entries must be the very records in the tree, not copies, because other code
    // reaches the drawing through them.
    EXPECT_EQ(cache.Patriarch, patriarch);
    EXPECT_EQ(cache.Dg, root.FContainedRecords[0]);
    auto* shape = dynamic_cast<TEscherSpContainerRecord*>(patriarch->FContainedRecords[1]);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->SP, nullptr);
    EXPECT_EQ(shape->SP->ShapeId(), 1025u);
    // 0xF122 and the regroup atom stay plain data; 0xF0FF a plain container.
    const TEscherRecord& regroup = *shape->FContainedRecords[1];
    const TEscherRecord& atom = *shape->FContainedRecords[2];
    const TEscherRecord& plain = *root.FContainedRecords[2];
    // typeid asks for the exact class. A dynamic_cast would also accept a derived class and miss a
    // record that was wrongly given one.
    EXPECT_EQ(typeid(regroup), typeid(TEscherDataRecord));
    EXPECT_EQ(typeid(atom), typeid(TEscherDataRecord));
    EXPECT_EQ(typeid(plain), typeid(TEscherContainerRecord));
    // The shape inside the patriarch counts as well, so the ids 1024 and 1025 are both in the
    // cache.
    EXPECT_EQ(cache.Shape->Count(), 2);
    Integer index = -1;
    EXPECT_TRUE(cache.Shape->Find(1025, index));
    EXPECT_EQ((*cache.Shape)[index], shape->SP);
    // A shape that sits directly in the patriarch is its own root, and a record inside it finds
    // that same shape.
    EXPECT_EQ(shape->FindRoot(), shape);
    EXPECT_EQ(shape->SP->FindRoot(), shape);
    cache.Destroying = true;
}

TEST(EscherTree, DamagedTreesAreRefusedCleanly)
{
    struct Case {
        const char* name;
        Bytes tree;
        TXlsMessageId error;
    };
    Bytes deep = Atom(0, 0xF0AA, Bytes(4, 1));
    // Sixty-six containers around one atom make 67 levels. The depth needs a limit because loading
    // descends into each level.
    for (int i = 0; i < 66; i++) deep = Container(0xF0AB, {deep});
    Bytes negative = Container(esc::DgContainer, {Atom(0, 0xF0AA, Bytes(4, 1))});
    // Offset 12 is the size field of the child: 8 bytes of the parent's header plus 4 into its
    // own. As a signed 32-bit number 0xFFFFFFF0 is -16.
    SetLongWord(negative, 12, 0xFFFFFFF0u);
    Bytes tooBig = Container(esc::DgContainer, {Atom(0, 0xF0AA, Bytes(4, 1))});
    // A size just under 2 GB is positive and passes a sign check, so it has to be refused by
    // comparing it with the 12 bytes its parent holds.
    SetLongWord(tooBig, 12, 0x7FFFFFF0u);
    Bytes childTooBig = Container(esc::DgContainer, {Container(0xF0AB, {Atom(0, 0xF0AA, Bytes(4, 1))})});
    // The inner container really holds 12 bytes, an 8-byte header and 4 of data, so 13 is the
    // smallest false claim.
    SetLongWord(childTooBig, 12, 13);  // the inner container claims more than its parent holds
    const Case cases[] = {
        {"nested 67 deep", deep, ErrLoadingEscher},
        {"negative atom size", negative, ErrLoadingEscher},
        {"atom of 2 GB", tooBig, ErrLoadingEscher},
        {"child larger than its parent", childTooBig, ErrLoadingEscher},
        {"two drawing records", Container(esc::DgContainer, {Atom(0x10, esc::Dg, Longs({0, 0})),
                                                             Atom(0x10, esc::Dg, Longs({0, 0}))}),
         ErrDgDuplicated},
        {"two solvers", Container(esc::DgContainer, {Container(esc::SolverContainer, {}),
                                                     Container(esc::SolverContainer, {})}),
         ErrsolverDuplicated},
        {"align rule", Container(esc::DgContainer, {Container(esc::SolverContainer,
                                                              {Atom(0, esc::AlignRule, Longs({2, 1025}))})}),
         ErrNotImplemented},
        {"shape record of 4 bytes", Container(esc::DgContainer, {Atom(0x2, esc::Sp, Longs({1}))}), ErrLoadingEscher},
    };
    for (const Case& c : cases) {
        TGroupEnv env;
        TEscherDwgCache cache;
        cache.CreateCaches();
        std::unique_ptr<TBaseRecord> rec = Biff(0x00EC, c.tree);
        const TBaseRecord* r = rec.get();
        Integer pos = 8;
        // The id comes from the tree's own bytes, since the nested case starts with another
        // container type than the rest.
        TEscherContainerRecord root({0xF, GetWord(c.tree, 2), static_cast<std::int32_t>(c.tree.size() - 8)},
                                    &env.Group, &cache, nullptr);
        try {
            root.Load(r, pos);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), c.error) << c.name << ": " << e.Message();
            // This message also names the kind of record, so its text is checked on top of the id.
            if (c.error == ErrNotImplemented) {
                EXPECT_EQ(e.Message(), "This file has a not implemented kind of record: Align Rule");
            }
        }
        cache.Destroying = true;
    }
}

TEST(EscherTree, MissingBytesAndUnloadedSaves)
{
    TGroupEnv env;
    TEscherDwgCache cache;
    // The tree has 8 + 8 + 40 = 56 bytes. Of the first 30, 16 are headers, which leaves 14 bytes
    // of the atom's data.
    const Bytes tree = Container(esc::DgContainer, {Atom(0, 0xF0AA, Bytes(40, 1))});
    // Only part of the atom arrives: the tree waits, and cannot be saved yet.
    std::unique_ptr<TBaseRecord> rec = Biff(0x00EC, Bytes(tree.begin(), tree.begin() + 30));
    const TBaseRecord* r = rec.get();
    Integer pos = 8;
    TEscherContainerRecord root({0xF, esc::DgContainer, static_cast<std::int32_t>(tree.size() - 8)}, &env.Group,
                                &cache, nullptr);
    root.Load(r, pos);
    EXPECT_FALSE(root.Loaded());
    // The buffer holds the 14 bytes received and not the 40 announced, so a false size cannot
    // cause a large allocation.
    EXPECT_EQ(static_cast<TEscherDataRecord*>(root.LastRecord())->Data.size(), 14u);  // grown as bytes came
    try {
        SaveTree(root, 0x00EC);
        ADD_FAILURE();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrEscherNotLoaded);
    }
    // The rest comes in the next record.
    std::unique_ptr<TBaseRecord> rest = Biff(0x00EC, Bytes(tree.begin() + 30, tree.end()));
    r = rest.get();
    pos = 0;
    // The tree remembers that it stopped inside the atom, so the second record is read from
    // position 0 and its 26 bytes complete the 40.
    root.Load(r, pos);
    EXPECT_TRUE(root.Loaded());
    // A start beyond the record.
    pos = 100;
    TEscherContainerRecord other({0xF, esc::DgContainer, 10}, &env.Group, &cache, nullptr);
    EXPECT_THROW(other.Load(r, pos), EExcelException);
    TEscherContainerRecord empty({0xF, esc::DgContainer, 0}, &env.Group, &cache, nullptr);
    // An empty container has no last record to return, and no child that could take client data,
    // so both calls throw.
    EXPECT_THROW(empty.LastRecord(), EExcelException);
    EXPECT_THROW(empty.AssignClientData(std::make_unique<TKeepRecord>()), EExcelException);
}

// ---- Split save ------------------------------------------------------------------------

namespace {

// A shape with client data whose OBJ record has ObjSize data bytes.
std::unique_ptr<TEscherSpContainerRecord> ShapeWithObj(TEscherContainerRecord* Parent, TEscherDwgGroupCache* G,
                                                       TEscherDwgCache* D, Integer AtomSize, Integer ObjSize)
{
    // The header sizes of the shape and of the client data start at 0 and follow from what is
    // added. The atom alone states its size, and ClearData makes the buffer to match.
    auto sp = std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0xF, esc::SpContainer, 0}, G, D, Parent);
    auto atom = std::make_unique<TEscherDataRecord>(TEscherRecordHeader{0, 0xF0AA, AtomSize}, G, D, sp.get());
    atom->ClearData();
    sp->AddChild(std::move(atom));
    auto cd = std::make_unique<TEscherClientDataRecord>(TEscherRecordHeader{0, esc::ClientData, 0}, G, D, sp.get());
    auto obj = std::make_unique<TKeepRecord>();
    obj->Record = std::make_unique<TBaseRecord>(0x005D, Bytes(ObjSize, 0x5D));
    // The OBJ record hangs on the client data. It is written as a record of its own behind the
    // drawing bytes, which is what forces a break between two shapes.
    cd->AssignClientData(std::move(obj));
    sp->AddChild(std::move(cd));
    return sp;
}

}  // namespace

TEST(EscherSave, SplitAtTheRecordLimitWithObjRecordsBetween)
{
    struct Case {
        Integer atom;                  // bytes of the atom in the first shape
        std::vector<Word> ids;         // BIFF records written
        std::vector<size_t> sizes;     // their data sizes
    } cases[] = {
        // root 8 + shape 8 + atom 8 + n + client data 8 = 8224 + 1
        {8225 - 32, {0xEC, 0x3C, 0x5D, 0xEC, 0x5D}, {8224, 1, 10, 32, 10}},
        {8224 - 32, {0xEC, 0x5D, 0xEC, 0x5D}, {8224, 10, 32, 10}},
        {3 * 8224, {0xEC, 0x3C, 0x3C, 0x3C, 0x5D, 0xEC, 0x5D}, {8224, 8224, 8224, 32, 10, 32, 10}},
    };
    for (const Case& c : cases) {
        TGroupEnv env;
        TEscherDwgCache cache;
        cache.CreateCaches();
        TEscherContainerRecord root({0xF, esc::DgContainer, 0}, &env.Group, &cache, nullptr);
        root.AddChild(ShapeWithObj(&root, &env.Group, &cache, c.atom, 10));
        root.AddChild(ShapeWithObj(&root, &env.Group, &cache, 8, 10));
        std::int32_t announced = 0;
        const Bytes out = SaveTree(root, 0x00EC, &announced);
        // The size is worked out before writing and other parts rely on it, so it must match the
        // bytes written, record headers included.
        EXPECT_EQ(static_cast<size_t>(announced), out.size()) << c.atom;
        std::vector<Word> ids;
        std::vector<size_t> sizes;
        size_t total = 0;
        for (const auto& r : Records(out)) {
            ids.push_back(r.Id);
            sizes.push_back(r.Data.size());
            // Each record adds its 4-byte header, so the sum shows that no bytes lie between the
            // records.
            total += 4 + r.Data.size();
        }
        EXPECT_EQ(total, out.size());
        EXPECT_EQ(ids, c.ids) << c.atom;
        EXPECT_EQ(sizes, c.sizes) << c.atom;
        cache.Destroying = true;
    }
}

TEST(EscherSave, ShortWritesAreReported)
{
    class TFullStream : public TMemoryStream {
    public:
        // A write that would end beyond byte 20 returns 0 and does not throw, as a full disk
        // might. The tree needs 56 bytes and must notice the short count itself.
        Int64 Write(const void* B, Int64 N) override { return Position() + N > 20 ? 0 : TMemoryStream::Write(B, N); }
    };
    TGroupEnv env;
    TEscherDwgCache cache;
    TEscherContainerRecord root({0xF, esc::DgContainer, 0}, &env.Group, &cache, nullptr);
    auto atom = std::make_unique<TEscherDataRecord>(TEscherRecordHeader{0, 0xF0AA, 40}, &env.Group, &cache, &root);
    atom->ClearData();
    root.AddChild(std::move(atom));
    TFullStream s;
    TBreakList breaks(0);
    std::int32_t nextPos = 0, realSize = 0, nextDwg = 0xEC;
    // The split is a dry run that fills the break list. The closing break at the final position is
    // added by the caller, and the save depends on it.
    root.SplitRecords(nextPos, realSize, nextDwg, &breaks);
    breaks.Add(0, nextPos);
    try {
        root.SaveToStream(s, breaks);
        ADD_FAILURE();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrCantWrite);
    }
}

// ---- Drawing and shape ids ---------------------------------------------------------------

TEST(EscherIds, ClustersOfOneThousandAndTwentyFourShapes)
{
    TGroupEnv env;
    TEscherDggRecord dgg(&env.Group, &env.NoCaches, nullptr);
    // A fresh record has no slots yet. The cluster count is one more than the number of slots, so
    // it begins at 1.
    EXPECT_EQ(dgg.MaxShapeId(), 2u);
    EXPECT_EQ(dgg.ClusterCount(), 1u);

    TEscherDwgCache one;
    Integer dgId = 0;
    std::uint32_t first = 0;
    dgg.GetNewDgIdAndCluster(dgId, first);
    EXPECT_EQ(dgId, 1);
    // Slot numbers start at 1 and a cluster spans 1024 ids, so slot 1 begins at 1024 and slot 2 at
    // 2048.
    EXPECT_EQ(first, 1024u);
    auto dg = std::make_unique<TEscherDgRecord>(dgId, 0, first, &env.Group, &one, nullptr);
    std::vector<std::uint32_t> ids;
    // Ids are handed out in sequence until the cluster's 1024 are used. The next call takes a new
    // cluster for the same drawing.
    for (int i = 0; i < 1025; i++) ids.push_back(dg->IncMaxShapeId());
    EXPECT_EQ(ids[0], 1024u);
    EXPECT_EQ(ids[1023], 2047u);
    EXPECT_EQ(ids[1024], 2048u);  // the 1,025th from a second cluster
    EXPECT_EQ(dg->ShapeCount(), 1025u);
    EXPECT_EQ(dgg.SlotCount(), 2);
    EXPECT_EQ(dgg.SlotUsed(1), 1024u);
    EXPECT_EQ(dgg.SlotUsed(2), 1u);
    EXPECT_EQ(dgg.SavedShapes(), 1025u);
    // This is one past the highest id given out, 2048.
    EXPECT_EQ(dgg.MaxShapeId(), 2049u);
    EXPECT_EQ(dgg.ClusterCount(), 3u);

    // A second drawing takes a new slot; freeing the first frees both of its own.
    TEscherDwgCache two;
    dgg.GetNewDgIdAndCluster(dgId, first);
    EXPECT_EQ(dgId, 2);
    // Slots 1 and 2 belong to the first drawing, so the second gets slot 3 and starts at 3 * 1024
    // = 3072.
    EXPECT_EQ(first, 3072u);
    auto dg2 = std::make_unique<TEscherDgRecord>(dgId, 0, first, &env.Group, &two, nullptr);
    // The number of drawings is set by hand because building the two records alone does not count
    // them. Destroying one then has to bring it down to 1.
    dgg.SetSavedDrawings(2);
    dg.reset();
    EXPECT_EQ(dgg.SlotOwner(1), 0u);
    EXPECT_EQ(dgg.SlotOwner(2), 0u);
    EXPECT_EQ(dgg.SavedDrawings(), 1u);
    TEscherDwgCache three;
    dgg.GetNewDgIdAndCluster(dgId, first);
    // A freed slot is used again but the drawing id is not: the new drawing is 3 although 1 is
    // free.
    EXPECT_EQ(dgId, 3);
    EXPECT_EQ(first, 1024u);  // the first freed slot
    EXPECT_EQ(dgg.SlotCount(), 3);
    // Drawing 2 outgrows its cluster: scanning back from the last slot meets
    // its own slot 3 before the free slot 2, so a slot is appended.
    for (int i = 0; i < 1025; i++) dg2->IncMaxShapeId();
    EXPECT_EQ(dgg.SlotOwner(4), 2u);
    dg2.reset();
}

TEST(EscherIds, ADrawingIdBeyondTwelveBitsIsRefused)
{
    TGroupEnv env;
    TEscherDggRecord dgg(&env.Group, &env.NoCaches, nullptr);
    Integer dgId = 0;
    std::uint32_t first = 0;
    // Slot 1 goes to drawing 4095, the largest value of 12 bits, so the next new id would be 4096.
    dgg.AddNewCluster(4095, first, 0);
    try {
        dgg.GetNewDgIdAndCluster(dgId, first);
        ADD_FAILURE();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Too many entries for this kind of record (4096 out of a maximum of 4095)");
    }
    // The refusal comes before the slot list is changed, so just the one made above is there.
    EXPECT_EQ(dgg.SlotCount(), 1);
}

// ---- Copies --------------------------------------------------------------------------------

TEST(EscherCopy, ACopiedDrawingGetsNewIdsAndItsOwnShapeCount)
{
    TDrawingGroup group;
    group.EnsureDwgGroup();
    TEscherDwgGroupCache* g = group.GetRecordCache();
    // A source drawing of a patriarch and three shapes, the first two tied by a connector rule.
    TEscherDwgCache src;
    src.CreateCaches();
    Integer dgId = 0;
    std::uint32_t first = 0;
    // The id and the cluster are fetched first because the drawing record is built from them.
    // AddDwg then counts the drawing in the group.
    g->Dgg->GetNewDgIdAndCluster(dgId, first);
    group.AddDwg();
    auto root = std::make_unique<TEscherContainerRecord>(TEscherRecordHeader{0xF, esc::DgContainer, 0}, g, &src,
                                                         nullptr);
    root->AddChild(std::make_unique<TEscherDgRecord>(dgId, 0, first, g, &src, root.get()));
    auto* patriarch = static_cast<TEscherContainerRecord*>(root->AddChild(
        std::make_unique<TEscherSpgrContainerRecord>(TEscherRecordHeader{0xF, esc::SpgrContainer, 0}, g, &src,
                                                     root.get())));
    std::vector<TEscherSPRecord*> shapes;
    for (int i = 0; i < 4; i++) {
        auto sp = std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0xF, esc::SpContainer, 0}, g, &src,
                                                             patriarch);
        // Taking the id from the drawing record also raises its shape count, so four passes of
        // this loop give the count of 4 checked below.
        shapes.push_back(static_cast<TEscherSPRecord*>(
            sp->AddChild(std::make_unique<TEscherSPRecord>(0x0C92, src.Dg->IncMaxShapeId(), 0xA00, g, &src, sp.get()))));
        patriarch->AddChild(std::move(sp));
    }
    auto* solver = static_cast<TEscherSolverContainerRecord*>(root->AddChild(
        std::make_unique<TEscherSolverContainerRecord>(TEscherRecordHeader{0xF, esc::SolverContainer, 0}, g, &src,
                                                       root.get())));
    auto rule = std::make_unique<TEscherConnectorRuleRecord>(TEscherRecordHeader{0, esc::ConnectorRule, 24}, g,
                                                             &src, solver);
    // The six longs are the rule's id, the three shapes it ties together and two zeros, 24 bytes
    // in all. The third shape's id therefore sits at offset 12.
    rule->SetData(Longs({2, shapes[1]->ShapeId(), shapes[2]->ShapeId(), shapes[3]->ShapeId(), 0, 0}));
    solver->AddChild(std::move(rule));
    // The rule holds plain ids until this call turns them into pointers to the shapes. It has to
    // run after the shapes and the rule are in the tree.
    solver->FixPointers();
    EXPECT_EQ(solver->MaxRuleId, 2u);
    EXPECT_EQ(src.Dg->ShapeCount(), 4u);

    TEscherDwgCache dst;
    dst.CreateCaches();
    // Each record remembers its copy in CopiedTo, and rules use that to find their new shapes.
    // Marks from an earlier copy must be cleared first.
    root->ClearCopiedTo();
    std::unique_ptr<TEscherRecord> copy = TEscherRecord::CopyTo(root.get(), &dst, 0, 0, nullptr);
    // Copying takes a new id and cluster but leaves the number of drawings to the caller, who
    // counts it here.
    group.AddDwg();
    ASSERT_NE(dst.Dg, nullptr);
    EXPECT_EQ(dst.Dg->Instance(), 2);
    EXPECT_EQ(dst.Dg->ShapeCount(), 4u);
    EXPECT_EQ(dst.Shape->Count(), 4);
    for (Integer i = 0; i < dst.Shape->Count(); i++) {
        // The copy draws its ids from slot 2, which covers 2048 to 3071, and none from the
        // source's cluster.
        EXPECT_GE((*dst.Shape)[i]->ShapeId(), 2048u);
        EXPECT_LT((*dst.Shape)[i]->ShapeId(), 3072u);
    }
    EXPECT_EQ(dst.Patriarch, copy.get() ? static_cast<TEscherContainerRecord*>(copy.get())->FContainedRecords[1]
                                        : nullptr);
    auto* copiedRule = dynamic_cast<TEscherConnectorRuleRecord*>(dst.Solver->FContainedRecords[0]);
    ASSERT_NE(copiedRule, nullptr);
    // The copied rule must point at the copied shape, and its bytes must carry that shape's new
    // id, or the saved connector would refer to the source drawing.
    EXPECT_EQ(copiedRule->ShapeC, shapes[3]->CopiedTo);
    EXPECT_EQ(GetLongWord(copiedRule->Data, 12), copiedRule->ShapeC->ShapeId());
    EXPECT_EQ(g->Dgg->SavedDrawings(), 2u);
    // Both drawings have four shapes, and the group's total covers the two together.
    EXPECT_EQ(g->Dgg->SavedShapes(), 8u);

    // Copying one shape inside the source drawing, and deleting a connected shape.
    root->ClearCopiedTo();
    TEscherRecord* again = shapes[3]->CopyDwg(2, 0, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(src.Dg->ShapeCount(), 5u);
    // The solver adds rules for the shapes copied since the marks were cleared. It runs after the
    // copy because it relies on CopiedTo.
    solver->ArrangeCopyRowsAndCols(nullptr);
    EXPECT_EQ(solver->FContainedRecords.Count(), 2);
    // Rule ids go up in steps of two here: the highest was 2, so the new rule gets 4.
    EXPECT_EQ(static_cast<TRuleRecord*>(solver->FContainedRecords[1])->RuleId(), 4u);
    // Deleting a shape also removes the rules tied to it, so the new rule goes and the original
    // one, whose shapes still exist, stays.
    patriarch->FContainedRecords.Delete(patriarch->FContainedRecords.Count() - 1);  // the copy
    EXPECT_EQ(solver->FContainedRecords.Count(), 1);
    EXPECT_EQ(src.Dg->ShapeCount(), 4u);

    // Each flag is set before its tree is destroyed, so the records do not undo rules and counts
    // one by one. The group is declared first and outlives both trees.
    dst.Destroying = true;
    copy.reset();
    src.Destroying = true;
    root.reset();
}

}  // namespace escher_records_test
