// Picture entries: one entry per distinct picture keyed by its MD5, reference
// counts that follow the property tables, extraction, and the store's save.
#include <gtest/gtest.h>

#include "../vcl/TempFolder.h"
#include "EscherSupport.h"
#include "UEscherGraphToBSE.h"
#include "UXlsMd5.h"

namespace escher_blip_test {

using namespace escher;

namespace {

std::string Fixture(const std::string& Name)
{
    return TempFolder::Read(std::string(WENDOLAX_TEST_DATA) + "/graphics/" + Name);
}

// A sheet drawing whose shapes hold picture property tables.
struct TPictures {
    TDrawingGroup Group;
    TEscherDwgCache Cache;
    std::unique_ptr<TEscherSpgrContainerRecord> Patriarch;

    // EnsureDwgGroup runs first because the patriarch is built on the group's record cache, and
    // CreateCaches comes before the patriarch, which receives the address of Cache.
    TPictures()
    {
        Group.EnsureDwgGroup();
        Cache.CreateCaches();
        Patriarch = std::make_unique<TEscherSpgrContainerRecord>(TEscherRecordHeader{0xF, esc::SpgrContainer, 0},
                                                                 Group.GetRecordCache(), &Cache, nullptr);
    }
    ~TPictures()
    {
        // The flag goes up before the tree comes down, so the records that die with the patriarch
        // find a cache already marked as being torn down. Cache and Group are members declared
        // earlier and still exist at this point.
        Cache.Destroying = true;
        Patriarch.reset();
    }
    TEscherBStoreRecord& Store() { return *Group.GetRecordCache()->BStore; }

    // A shape whose table points at entry Index (1-based) as a loaded table would.
    TEscherOPTRecord* Shape(std::uint32_t Index, const std::u16string& Name = u"")
    {
        auto sp = std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader{0xF, esc::SpContainer, 0},
                                                             Group.GetRecordCache(), &Cache, Patriarch.get());
        // Each property takes six bytes, a word for the id and a long for the value. Longer values
        // follow behind the whole run of properties, which is why the name is appended after both
        // calls of prop.
        Bytes data;
        const int props = Name.empty() ? 1 : 2;
        auto prop = [&](Word id, std::uint32_t v) {
            Bytes p(6);
            SetWord(p, 0, id);
            SetLongWord(p, 2, v);
            data.insert(data.end(), p.begin(), p.end());
        };
        prop(0x4104, Index);
        // The value is the byte length of the name with its closing zero character. For a name of
        // two characters that is 2 * 2 + 2 = 6, and the data comes to 6 + 6 + 6 = 18 bytes.
        if (props == 2) prop(0xC380, static_cast<std::uint32_t>(2 * Name.size() + 2));
        for (char16_t c : Name) data.push_back(static_cast<Byte>(c)), data.push_back(static_cast<Byte>(c >> 8));
        if (props == 2) data.push_back(0), data.push_back(0);
        // The header carries the number of properties above the low four bits and 3 below them, so
        // one property gives 0x13 and two give 0x23.
        auto opt = std::make_unique<TEscherOPTRecord>(
            TEscherRecordHeader{static_cast<Word>(props << 4 | 3), esc::Opt, static_cast<std::int32_t>(data.size())},
            Group.GetRecordCache(), &Cache, sp.get());
        // The data has to be in place before AfterCreate, which looks up the store entry named by
        // the index and throws if there is none. On a throw the shape is not yet in the patriarch
        // and is freed here.
        opt->SetData(data);
        opt->AfterCreate();
        // AddChild takes ownership and hands back the same record, so the pointer stays valid
        // after the shape itself moves into the patriarch, until DeleteShape.
        auto* result = static_cast<TEscherOPTRecord*>(sp->AddChild(std::move(opt)));
        Patriarch->AddChild(std::move(sp));
        return result;
    }
    void DeleteShape(TEscherOPTRecord* Opt)
    {
        // The table's parent is the shape container. Deleting that from the patriarch destroys the
        // table too, and the table gives back its reference to the picture.
        Patriarch->FContainedRecords.Delete(Patriarch->FContainedRecords.IndexOf(Opt->Parent));
    }
    Integer AddPicture(const std::string& Bytes, TXlsImgTypes Type)
    {
        // The probe is an empty table without a parent, there just to reach AddImg. The reference
        // that AddImg counts stays behind for the table the caller builds next with Shape. The
        // result is zero-based while Shape and Entry count from 1, hence the + 1 at the callers.
        TEscherOPTRecord probe({0x0003, esc::Opt, 0}, Group.GetRecordCache(), &Cache, nullptr);
        return probe.AddImg(Bytes, Type);
    }
};

}  // namespace

TEST(EscherBlip, EntryLayoutAndUid)
{
    TDrawingGroup group;
    group.EnsureDwgGroup();
    TEscherDwgCache none;
    const std::string png = Fixture("halves.png");
    std::unique_ptr<TEscherBSERecord> bse = ConvertGraphicToBSE(png, xli_Png, group.GetRecordCache(), &none);
    const Int64 n = static_cast<Int64>(png.size());
    // An entry is 36 fixed bytes, then an inner record with an 8-byte header, a 16-byte UID, one
    // tag byte and the picture. The 17 is the UID and the tag byte.
    EXPECT_EQ(bse->Size, 17 + n + 8 + 36);
    EXPECT_EQ(bse->Pre, 6 * 16 + 2);
    EXPECT_EQ(bse->Data[0], 6);
    EXPECT_EQ(bse->Data[1], 4);
    EXPECT_EQ(GetWord(bse->Data, 18), 0x00FF);
    // This length takes in the inner record's header, so it is 8 more than the size at offset 40,
    // which counts just what follows that header.
    EXPECT_EQ(GetLongWord(bse->Data, 20), 17 + n + 8);
    // Conversion alone counts no user; the count belongs to the tables that point at the entry.
    EXPECT_EQ(bse->References(), 0u);
    EXPECT_EQ(GetWord(bse->Data, 36), 0x6E00);
    EXPECT_EQ(GetWord(bse->Data, 38), 0xF01E);
    EXPECT_EQ(GetLongWord(bse->Data, 40), 17 + n);
    const TMd5Stream::TDigest uid = TMd5Stream::Digest(png.data(), png.size());
    // The digest is stored twice, at offset 2 of the entry and at 44 = 36 + 8, the start of the
    // inner record's data. Both must be the MD5 of the plain picture bytes.
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(bse->Data[2 + i], uid[i]);
        EXPECT_EQ(bse->Data[44 + i], uid[i]);
    }
    EXPECT_EQ(bse->Data[60], 0xFF);
    // The picture starts at 61 = 44 + 16 + 1, behind the tag byte, and runs to the end with
    // nothing after it.
    EXPECT_EQ(std::string(bse->Data.begin() + 61, bse->Data.end()), png);

    // The type passed in decides, not the bytes: the PNG that converted above is refused under
    // each of these three types, with the same message.
    for (TXlsImgTypes t : {xli_Emf, xli_Wmf, xli_Unknown}) {
        try {
            ConvertGraphicToBSE(png, t, group.GetRecordCache(), &none);
            ADD_FAILURE() << t;
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), "To insert WMF files you need to instal TPngImage");
        }
    }
}

TEST(EscherBlip, SamePictureSharesOneEntryUntilTheLastReferenceGoes)
{
    TPictures p;
    const std::string png = Fixture("halves.png");
    std::string other = png;
    other.back() ^= 1;  // one byte apart: an entry of its own
    // AddPicture counts the reference and Shape, which acts like a load, does not. Each pair of
    // calls therefore stands for one table with one reference.
    const Integer a = p.AddPicture(png, xli_Png);
    TEscherOPTRecord* first = p.Shape(a + 1, u"写真");
    EXPECT_EQ(first->GetShapeName(), u"写真");
    const Integer b = p.AddPicture(png, xli_Png);
    TEscherOPTRecord* second = p.Shape(b + 1);
    const Integer c = p.AddPicture(other, xli_Png);
    TEscherOPTRecord* third = p.Shape(c + 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    ASSERT_EQ(p.Store().EntryCount(), 2);
    // This pointer is good until the second table is deleted, since the entry is freed with its
    // last reference.
    TEscherBSERecord* shared = p.Store().Entry(a + 1);
    EXPECT_EQ(shared->References(), 2u);
    // The blip cache lists property tables, not pictures: three tables here against two entries.
    EXPECT_EQ(p.Cache.Blip->Count(), 3);

    p.DeleteShape(first);
    EXPECT_EQ(shared->References(), 1u);
    EXPECT_EQ(p.Store().EntryCount(), 2);
    p.DeleteShape(second);
    ASSERT_EQ(p.Store().EntryCount(), 1);
    EXPECT_EQ(p.Cache.Blip->Count(), 1);

    // The store numbers what is left without a gap, and the table follows.
    TMemoryStream s;
    // The group is saved before the sheet's tree because this step gives the remaining entries
    // their numbers, which the table then writes.
    p.Group.SaveToStream(s);
    EXPECT_EQ(p.Store().Instance(), 1);
    SaveTree(*third, 0x00EC);
    // Offset 2 is the value of the first property. The table was loaded with 2, the second entry;
    // with the first entry gone it has to say 1.
    EXPECT_EQ(GetLongWord(third->Data, 2), 1u);
    TMemoryStream pic;
    TXlsImgTypes type;
    // The picture is found through the entry the table holds, so it is still the altered PNG
    // although its number changed.
    third->GetImageFromStream(pic, type);
    EXPECT_EQ(type, xli_Png);
    EXPECT_EQ(std::string(static_cast<const char*>(pic.Memory()), pic.Size()), other);
}

TEST(EscherBlip, ReplacingAndSortedStores)
{
    TPictures p;
    const std::string png = Fixture("halves.png");
    const std::string jpg = Fixture("halves.jpg");
    TEscherOPTRecord* shape = p.Shape(p.AddPicture(png, xli_Png) + 1);
    // The new picture gets its reference and the old one loses its own. The PNG stood at one
    // reference, so its entry leaves the store.
    shape->ReplaceImg(jpg, xli_Jpeg);
    ASSERT_EQ(p.Store().EntryCount(), 1);  // the PNG had no other user
    EXPECT_EQ(p.Store().Entry(1)->Data[0], 5);
    EXPECT_EQ(p.Store().Entry(1)->References(), 1u);
    shape->ReplaceImg(jpg, xli_Jpeg);  // the same picture: nothing changes
    EXPECT_EQ(p.Store().Entry(1)->References(), 1u);

    // Sorted by size and UID once asked; later entries go to their place.
    p.AddPicture(png, xli_Png);
    p.Store().SortEntries();
    std::string small(10, 'x');
    p.AddPicture(small, xli_Bmp);
    ASSERT_EQ(p.Store().EntryCount(), 3);
    // Entry counts from 1, so with three entries the pairs compared are 1 with 2 and 2 with 3.
    for (Integer i = 1; i < 3; i++) EXPECT_LE(p.Store().Entry(i)->Size, p.Store().Entry(i + 1)->Size);
    // The table keeps a pointer to its entry instead of a number, so an entry inserted in front of
    // the JPEG does not redirect it.
    EXPECT_EQ(shape->BlipList()[0]->Data[0], 5);  // the table still points at the JPEG
    EXPECT_EQ(p.Store().Entry(1)->Data[0], 7);    // the smallest first
}

TEST(EscherBlip, ExtractionGivesTheBytesBack)
{
    TPictures p;
    const std::string jpg = Fixture("halves.jpg");
    TEscherOPTRecord* shape = p.Shape(p.AddPicture(jpg, xli_Jpeg) + 1);
    TMemoryStream out;
    TXlsImgTypes type;
    shape->GetImageFromStream(out, type);
    EXPECT_EQ(type, xli_Jpeg);
    EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), out.Size()), jpg);

    // A bitmap without its file header gets a valid one back.
    const std::string bmp = Fixture("halves-pal8.bmp");
    // The first 14 bytes are the bitmap file header. What is left begins with the info header, the
    // form a bitmap has inside an entry.
    const std::string dib = bmp.substr(14);
    TEscherOPTRecord* bitmap = p.Shape(p.AddPicture(dib, xli_Bmp) + 1);
    TMemoryStream b;
    bitmap->GetImageFromStream(b, type);
    EXPECT_EQ(type, xli_Bmp);
    const std::string got(static_cast<const char*>(b.Memory()), b.Size());
    ASSERT_EQ(got.size(), bmp.size());
    EXPECT_EQ(got.substr(0, 2), "BM");
    EXPECT_EQ(GetLongWord({reinterpret_cast<const Byte*>(got.data()), got.size()}, 2), got.size());
    // Offset of the pixels: what the file itself says.
    EXPECT_EQ(got.substr(10, 4), bmp.substr(10, 4));
    EXPECT_EQ(got.substr(14), dib);
}

TEST(EscherBlip, DamagedEntriesAndReferences)
{
    // Entries too short for their headers and UID cannot be extracted.
    TPictures p;
    // The shortest entry that holds both headers, the UID and the tag byte has 36 + 8 + 17 = 61
    // bytes, so 60 is one short. At 36 the inner record is absent altogether.
    for (Integer size : {0, 20, 36, 60}) {
        TEscherBSERecord bse({0x62, esc::BSE, size}, p.Group.GetRecordCache(), &p.Cache, nullptr);
        bse.ClearData();
        // Type 6 is the one a PNG entry carries, so the length is what gets refused. With size 0
        // there is no byte to set.
        if (size > 0) bse.Data[0] = 6;
        TMemoryStream out;
        TXlsImgTypes type;
        try {
            bse.SaveGraphicToStream(out, type);
            ADD_FAILURE() << size;
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), ErrChangingEscher) << size;
        }
        // The check comes before the first write, so the caller's stream stays empty on failure.
        EXPECT_EQ(out.Size(), 0);
    }
    // A picture property naming no entry fails the load.
    for (std::uint32_t index : {0u, 1u, 7u}) {
        try {
            p.Shape(index);
            ADD_FAILURE() << index;
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), "Error reading Excel records. File invalid");
        }
    }
    // A table of two pictures cannot be replaced or extracted as one.
    const Integer a = p.AddPicture("ab", xli_Png);
    // The header 0x23 announces two properties, and 12 bytes are two of six each. Both will name
    // the same entry.
    TEscherOPTRecord two({0x23, esc::Opt, 12}, p.Group.GetRecordCache(), &p.Cache, nullptr);
    two.ClearData();
    for (int i = 0; i < 2; i++) {
        SetWord(two.Data, 6 * i, 0x4104);
        SetLongWord(two.Data, 6 * i + 2, a + 1);
    }
    two.AfterCreate();
    EXPECT_EQ(two.BlipList().size(), 2u);
    // The unary plus turns each lambda into a plain function pointer, which gives both the same
    // type so that one braced list can hold them.
    for (auto op : {+[](TEscherOPTRecord& o) { o.ReplaceImg("cd", xli_Png); },
                    +[](TEscherOPTRecord& o) { TMemoryStream m; TXlsImgTypes t; o.GetImageFromStream(m, t); }}) {
        try {
            op(two);
            ADD_FAILURE();
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), "Error processing Escher record");
        }
    }
    EXPECT_EQ(p.Store().EntryCount(), 1);  // the refused replacement added nothing
}

TEST(EscherBlip, NoStoreNoPictures)
{
    TEscherDwgGroupCache group;
    TEscherDwgCache cache;
    cache.CreateCaches();
    TEscherOPTRecord opt({0x13, esc::Opt, 6}, &group, &cache, nullptr);
    // Longs yields eight bytes, cut to six on the next line to match the header's single property.
    opt.SetData(Longs({0, 0}));
    opt.Data.resize(6);
    SetWord(opt.Data, 0, 0x4104);
    SetLongWord(opt.Data, 2, 1);
    try {
        opt.AfterCreate();
        ADD_FAILURE();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrExcelInvalid);
    }
    try {
        // Loading a bad index is a file error, but adding a picture without a store is a caller's
        // error, so another exception class is expected.
        opt.AddImg("png", xli_Png);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "BStore can't be nil");
    }
    cache.Destroying = true;
}

TEST(EscherBlip, CountsTooLowInTheFileDoNotFreeAPictureInUse)
{
    TPictures p;
    const Integer a = p.AddPicture(Fixture("halves.png"), xli_Png);
    TEscherBSERecord* entry = p.Store().Entry(a + 1);
    TEscherOPTRecord* first = p.Shape(a + 1);
    p.Shape(a + 1);                              // a second table, as loaded: no reference added
    SetLongWord(entry->Data, bse::RefCount, 1);  // the file said 1
    // The count drops from 1 to 0 while a second table still points at the entry. The entry must
    // not be freed on the count alone, or that table would be left with a dangling pointer.
    p.DeleteShape(first);
    ASSERT_EQ(p.Store().EntryCount(), 1);        // the other table still uses it
    EXPECT_EQ(entry->References(), 0u);
    // The counts are rebuilt from the tables that exist, here one, so the entry returns from 0 to
    // 1.
    p.Store().FixRefCounts();
    EXPECT_EQ(entry->References(), 1u);
}

TEST(EscherBlip, NewStoreWritesItsEntryCountAsInstance)
{
    TDrawingGroup group;
    group.EnsureDwgGroup();
    TMemoryStream s;
    group.SaveToStream(s);
    const Bytes out = recordbytes::Written(s);
    EXPECT_EQ(static_cast<Int64>(out.size()), group.TotalSize());
    // MSODRAWINGGROUP, root, Dgg (8 + 16), then the store's header.
    ASSERT_GT(out.size(), 4u + 8 + 24 + 8);
    // The store's header starts at 4 + 8 + 24 = 36. Its low four bits are 0xF for a container and
    // the instance above them is 0, the number of entries.
    EXPECT_EQ(GetWord(out, 4 + 8 + 24), 0x000F);
    EXPECT_EQ(GetWord(out, 4 + 8 + 24 + 2), esc::BStoreContainer);
    EXPECT_EQ(GetWord(out, 0), 0x00EB);
    // Defaults: property table and split-menu colours.
    auto* root = group.Root();
    ASSERT_EQ(root->FContainedRecords.Count(), 4);
    EXPECT_EQ(root->FContainedRecords[2]->Pre, 0x0033);
    EXPECT_EQ(root->FContainedRecords[3]->Pre, 0x0040);
    EXPECT_EQ(GetLongWord(static_cast<TEscherDataRecord*>(root->FContainedRecords[3])->Data, 12), 0x100000F7u);
}

}  // namespace escher_blip_test
