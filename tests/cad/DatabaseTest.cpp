// The drawing database: ids, opening and closing, erasing, the layer table, entities and extents.
#include <arxHeaders.h>
#include <cad/CompactString.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <unordered_set>

#if defined(OSTREL_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace {

AcDbObjectId addPoint(AcDbDatabase& db, const AcGePoint3d& p, AcDbObjectId layer = {},
                      cad::Space space = cad::Space::Model)
{
    auto point = std::make_unique<AcDbPoint>(p);
    if (!layer.isNull())
        point->setLayer(layer);
    return cad::DatabaseBuilder(db).appendEntity(std::move(point), space);
}

TEST(Database, OpenStatusesFollowTheHost)
{
    AcDbDatabase db;
    const AcDbObjectId id = addPoint(db, {1, 2, 3});
    AcDbObjectId layer;
    cad::DatabaseBuilder(db).addLayer("Punkte", layer);

    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);
    EXPECT_EQ(ent, nullptr);

    AcDbEntity* reader1 = nullptr;
    AcDbEntity* reader2 = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(reader1, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenAcDbEntity(reader2, id, AcDb::kForRead), Acad::eOk); // several readers
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    EXPECT_EQ(reader1->close(), Acad::eOk);
    EXPECT_EQ(reader2->close(), Acad::eOk);
    EXPECT_EQ(reader2->close(), Acad::eNotOpenForRead);

    AcDbEntity* writer = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(writer, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eWasOpenForWrite);
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(writer->erase(), Acad::eOk);
    EXPECT_EQ(writer->close(), Acad::eOk);

    EXPECT_TRUE(id.isErased());
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eWasErased);
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead, true), Acad::eOk);
    ent->close();

    // A layer is not an entity; a point is not a layer record.
    EXPECT_EQ(acdbOpenAcDbEntity(ent, layer, AcDb::kForRead), Acad::eNotAnEntity);
    AcDbLayerTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForRead, true), Acad::eNotThatKindOfClass);
    ASSERT_EQ(acdbOpenObject(record, layer, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(record->readerCount(), 1); // the failed opens left nothing open
    record->close();
}

TEST(Database, IdsOfADestroyedDrawingNameNothing)
{
    AcDbObjectId id;
    ads_name name = {0, 0};
    {
        AcDbDatabase db;
        id = addPoint(db, {0, 0, 0});
        EXPECT_EQ(id.database(), &db);
        ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    }
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eInvalidInput);
    EXPECT_EQ(id.database(), nullptr);
    AcDbObjectId back;
    EXPECT_EQ(acdbGetObjectId(back, name), Acad::eInvalidAdsName);
    const ads_name junk = {-5, 7};
    EXPECT_EQ(acdbGetObjectId(back, junk), Acad::eInvalidAdsName);
}

TEST(Database, ObjectIdsCompareAndHash)
{
    AcDbDatabase db;
    const AcDbObjectId a = addPoint(db, {0, 0, 0});
    const AcDbObjectId b = addPoint(db, {1, 0, 0});
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    EXPECT_TRUE(AcDbObjectId().isNull());
    std::unordered_set<AcDbObjectId> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);

    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(b);
    ids.append(a);
    EXPECT_TRUE(ids.contains(b));
    int at = -1;
    EXPECT_TRUE(ids.find(a, at, 1));
    EXPECT_EQ(at, 2);
    EXPECT_TRUE(ids.removeFirst(a));
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], b);
    ids.removeAt(0);
    EXPECT_EQ(ids.at(0), a);
    EXPECT_FALSE(ids.removeFirst(b));
}

TEST(Database, LayerTableFindsNamesWithoutCaseAndIteratesInOrder)
{
    AcDbDatabase db;
    AcDbObjectId punkte, hoehe, dup;
    EXPECT_EQ(cad::DatabaseBuilder(db).addLayer("Punkte", punkte, 3), Acad::eOk);
    EXPECT_EQ(cad::DatabaseBuilder(db).addLayer("Höhe", hoehe, -2, 1), Acad::eOk);
    EXPECT_EQ(cad::DatabaseBuilder(db).addLayer("PUNKTE", dup), Acad::eDuplicateRecordName);
    EXPECT_EQ(dup, punkte);
    EXPECT_EQ(cad::DatabaseBuilder(db).addLayer("", dup), Acad::eInvalidSymbolTableName);

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId found;
    EXPECT_EQ(table->getAt("punkte", found), Acad::eOk);
    EXPECT_EQ(found, punkte);
    EXPECT_EQ(table->getAt("Linien", found), Acad::eKeyNotFound);

    // Erase "Punkte": lookups and the iterator pass it by, unless asked for erased records.
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, punkte, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(record->erase(), Acad::eOk);
    record->close();
    EXPECT_EQ(table->getAt("Punkte", found), Acad::eWasErased);
    EXPECT_EQ(table->getAt("Punkte", found, true), Acad::eOk);

    std::vector<std::string> names;
    AcDbLayerTableIterator* it = nullptr;
    ASSERT_EQ(table->newIterator(it), Acad::eOk);
    for (; !it->done(); it->step()) {
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(it->getRecord(layer, AcDb::kForRead), Acad::eOk);
        const ACHAR* name = nullptr;
        layer->getName(name);
        names.emplace_back(name);
        layer->close();
    }
    it->start(true, false);
    int all = 0;
    for (; !it->done(); it->step(true, false))
        ++all;
    delete it;
    table->close();
    EXPECT_EQ(names, (std::vector<std::string>{"0", "Höhe"}));
    EXPECT_EQ(all, 3);

    ASSERT_EQ(acdbOpenObject(record, hoehe, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(record->isOff());
    EXPECT_TRUE(record->isFrozen());
    EXPECT_EQ(record->colorIndex(), 2);
    ACHAR* copy = nullptr;
    record->getName(copy);
    EXPECT_STREQ(copy, "Höhe");
    acutDelString(copy);
    EXPECT_EQ(copy, nullptr);
    record->close();

    // Layer "0" stays.
    ASSERT_EQ(acdbOpenObject(record, db.layerZero(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(record->erase(), Acad::eCannotBeErasedByCaller);
    record->close();
}

TEST(Database, EntitiesKeepLayerSpaceAndDrawingOrder)
{
    AcDbDatabase db;
    AcDbObjectId layer;
    cad::DatabaseBuilder(db).addLayer("Nummer", layer);
    const AcDbObjectId first = addPoint(db, {1, 1, 0});
    const AcDbObjectId paper = addPoint(db, {2, 2, 0}, layer, cad::Space::Paper);
    const AcDbObjectId second = addPoint(db, {3, 3, 0}, layer);

    std::vector<AcDbObjectId> model;
    cad::forEachEntity(db, cad::Space::Model,
                       [&](const AcDbEntity& e) { model.push_back(e.objectId()); });
    EXPECT_EQ(model, (std::vector<AcDbObjectId>{first, second}));
    EXPECT_EQ(cad::entityCount(db, cad::Space::Paper), 1u);

    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, first, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ent->layerId(), db.layerZero());
    ent->close();
    ASSERT_EQ(acdbOpenAcDbEntity(ent, paper, AcDb::kForRead), Acad::eOk);
    ACHAR* name = ent->layer();
    EXPECT_STREQ(name, "Nummer");
    acutDelString(name);
    EXPECT_TRUE(ent->isKindOf(AcDbPoint::desc()));
    EXPECT_EQ(ent->isA(), AcDbPoint::desc());
    ent->close();

    // A layer of another drawing, or an entity already in one, is refused.
    AcDbDatabase other;
    auto foreign = std::make_unique<AcDbPoint>();
    foreign->setLayer(layer);
    EXPECT_TRUE(cad::DatabaseBuilder(other).appendEntity(std::move(foreign)).isNull());
    EXPECT_TRUE(cad::DatabaseBuilder(db).appendEntity(nullptr).isNull());

    // An entity in a drawing takes its layers from that drawing only; before it joins one, the
    // layer's own drawing is kept.
    ASSERT_EQ(acdbOpenAcDbEntity(ent, second, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(ent->setLayer(other.layerZero()), Acad::eWrongDatabase);
    EXPECT_EQ(ent->layerId(), layer);
    EXPECT_EQ(ent->setLayer(db.layerZero()), Acad::eOk);
    EXPECT_EQ(ent->layerId(), db.layerZero());
    EXPECT_EQ(ent->database(), &db);
    ent->close();
    AcDbPoint loose;
    EXPECT_EQ(loose.setLayer(other.layerZero()), Acad::eOk);
    EXPECT_EQ(loose.layerId(), other.layerZero());
    EXPECT_EQ(loose.database(), nullptr);
    EXPECT_TRUE(loose.objectId().isNull());
}

// Colour, space, layer, the open and erased states and the database share a few packed bytes:
// the extreme value of each reads back beside the others.
TEST(Database, PackedEntityStateReadsBackBesideEachOther)
{
    AcDbDatabase db;
    AcDbObjectId layer;
    cad::DatabaseBuilder(db).addLayer("Hoehe", layer);
    const AcDbObjectId id = addPoint(db, {1, 2, 3}, layer, cad::Space::Paper);
    for (const Adesk::UInt16 color : {Adesk::UInt16(0), Adesk::UInt16(255), Adesk::UInt16(256)}) {
        SCOPED_TRACE(color);
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite, true), Acad::eOk);
        EXPECT_EQ(ent->setColorIndex(color), Acad::eOk);
        EXPECT_EQ(ent->setColorIndex(257), Acad::eInvalidInput);
        EXPECT_EQ(ent->erase(!ent->isErased()), Acad::eOk);
        EXPECT_EQ(ent->colorIndex(), color);
        EXPECT_EQ(ent->space(), cad::Space::Paper);
        EXPECT_EQ(ent->layerId(), layer);
        EXPECT_EQ(ent->objectId(), id);
        EXPECT_EQ(ent->database(), &db);
        EXPECT_EQ(ent->close(), Acad::eOk);
        EXPECT_EQ(ent->close(), Acad::eNotOpenForRead);
    }
    EXPECT_TRUE(id.isErased()); // erased, unerased, erased again
}

TEST(Database, TextAlignmentPointFollowsTheJustification)
{
    AcDbText text;
    text.setPosition({1, 2, 0});
    text.setAlignmentPoint({5, 6, 0});
    EXPECT_EQ(text.alignmentPoint(), AcGePoint3d(1, 2, 0)); // baseline left: the position
    text.setHorizontalMode(AcDb::kTextCenter);
    EXPECT_EQ(text.alignmentPoint(), AcGePoint3d(5, 6, 0));
    text.setHorizontalMode(AcDb::kTextLeft);
    text.setVerticalMode(AcDb::kTextTop);
    EXPECT_EQ(text.alignmentPoint(), AcGePoint3d(5, 6, 0));
    EXPECT_EQ(text.setHorizontalMode(AcDb::TextHorzMode(9)), Acad::eInvalidInput);

    text.setTextString("  12r ");
    ACHAR* copy = text.textString();
    EXPECT_STREQ(copy, "  12r ");
    acutDelString(copy);
    EXPECT_EQ(text.setTextString(static_cast<const ACHAR*>(nullptr)), Acad::eInvalidInput);

    // The modes share a byte: the largest of each reads back beside the other.
    EXPECT_EQ(text.setHorizontalMode(AcDb::kTextFit), Acad::eOk);
    EXPECT_EQ(text.setVerticalMode(AcDb::kTextTop), Acad::eOk);
    EXPECT_EQ(text.horizontalMode(), AcDb::kTextFit);
    EXPECT_EQ(text.verticalMode(), AcDb::kTextTop);
}

double textBoxWidth(const AcDbText& text)
{
    AcGePoint3d corners[4];
    text.cadTextBox(corners);
    return corners[1].x - corners[0].x;
}

// A width factor other than 1 is kept beside the text; the justification shares the entity's
// bytes with its colour. Each reads back exactly beside the others, and a text made where a
// destroyed one was does not inherit its factor.
TEST(Database, TextWidthFactorAndJustificationReadBack)
{
    for (int round = 0; round < 2; ++round) {
        auto text = std::make_unique<AcDbText>();
        text->setTextString("12345");
        text->setHeight(2.0);
        EXPECT_DOUBLE_EQ(textBoxWidth(*text), 6.0); // 0.6 x height per character
        EXPECT_EQ(text->setWidthFactor(1.0 / 3.0), Acad::eOk);
        EXPECT_EQ(text->setWidthFactor(0.0), Acad::eInvalidInput);
        // The factor as given, not rounded to a float (which would be 6e-8 off).
        EXPECT_NEAR(textBoxWidth(*text), 2.0, 1e-12);
        text->setColorIndex(256);
        text->setHorizontalMode(AcDb::kTextFit);
        text->setVerticalMode(AcDb::kTextTop);
        text->setHorizontalMode(AcDb::kTextRight);
        EXPECT_EQ(text->horizontalMode(), AcDb::kTextRight);
        EXPECT_EQ(text->verticalMode(), AcDb::kTextTop);
        EXPECT_EQ(text->colorIndex(), 256);
        EXPECT_NEAR(textBoxWidth(*text), 2.0, 1e-12);
        text->setWidthFactor(1.0);
        EXPECT_DOUBLE_EQ(textBoxWidth(*text), 6.0);
        text->setWidthFactor(4.0);
    }
    // From the block the last one left, as the storage reuses it.
    auto fresh = std::make_unique<AcDbText>();
    fresh->setTextString("12345");
    fresh->setHeight(2.0);
    EXPECT_DOUBLE_EQ(textBoxWidth(*fresh), 6.0);
}

bool sameBits(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A text made justified keeps its alignment point inside, one made turned its rotation, any
// other both beside it, with a width factor: each reads back to the bit (a -0 too) while the
// others change, and a text made where a destroyed one was starts at the origin, unturned.
TEST(Database, TextPlacementKeptInsideOrBesideReadsBackExactly)
{
    const AcGePoint3d odd(-0.0, 1e300, -5.25);
    for (const int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<AcDbText> text = cad::newText(kind & 1, kind & 2);
            EXPECT_EQ(text->isA(), AcDbText::desc());
            text->setHorizontalMode(AcDb::kTextCenter);
            EXPECT_TRUE(sameBits(text->alignmentPoint(), AcGePoint3d())); // never set
            EXPECT_TRUE(sameBits(text->rotation(), 0.0));
            text->setAlignmentPoint(odd);
            text->setRotation(-0.0);
            text->setWidthFactor(3.0);
            text->setPosition({1, 2, 3});
            EXPECT_TRUE(sameBits(text->alignmentPoint(), odd));
            EXPECT_TRUE(sameBits(text->rotation(), -0.0));
            text->setWidthFactor(1.0);
            text->setRotation(2.5);
            EXPECT_TRUE(sameBits(text->alignmentPoint(), odd));
            text->setAlignmentPoint({});
            text->setWidthFactor(0.5);
            EXPECT_TRUE(sameBits(text->alignmentPoint(), AcGePoint3d()));
            EXPECT_EQ(text->rotation(), 2.5);
            EXPECT_EQ(text->setRotation(std::nan("")), Acad::eInvalidInput);
            text->setAlignmentPoint(odd);
            EXPECT_TRUE(sameBits(text->alignmentPoint(), odd));
            text->setHorizontalMode(AcDb::kTextLeft);
            EXPECT_EQ(text->alignmentPoint(), AcGePoint3d(1, 2, 3));
            EXPECT_EQ(text->rotation(), 2.5);
        }
    }
}

// Text strings live inside the object up to 15 bytes and on the heap beyond: both sides of the
// boundary, copies, moves and assignment from the string's own bytes keep the text exactly.
TEST(Database, TextStringsOfEveryLengthRoundTrip)
{
    const std::string texts[] = {"", "7", "123456789012345", "1234567890123456",
                                 "Höhe " + std::string(300, 'x')};
    for (const std::string& s : texts) {
        SCOPED_TRACE(s.size());
        AcDbText text;
        text.setTextString(s.c_str());
        EXPECT_EQ(text.cadText(), s);
        EXPECT_EQ(std::strlen(text.textStringConst()), s.size());
        text.setTextString(std::string(s));
        EXPECT_EQ(text.cadText(), s);

        cad::CompactString a(s);
        cad::CompactString copy(a);
        cad::CompactString moved(std::move(a));
        EXPECT_EQ(copy.view(), s);
        EXPECT_EQ(moved.view(), s);
        EXPECT_TRUE(a.empty()); // NOLINT(bugprone-use-after-move): a moved-from string is empty
        const cad::CompactString& self = copy;
        copy = self;
        EXPECT_EQ(copy.view(), s);
        copy = copy.view().substr(copy.size() / 2);
        EXPECT_EQ(copy.view(), s.substr(s.size() / 2));
        moved = cad::CompactString("short");
        EXPECT_STREQ(moved.c_str(), "short");
    }
}

TEST(Database, ToleranceIsAnInclusiveThreeDimensionalDistance)
{
    EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
    const AcGePoint3d p(100, 200, 0);
    EXPECT_TRUE(p.isEqualTo({100, 200, 0.5e-10}));
    EXPECT_TRUE(AcGePoint3d::kOrigin.isEqualTo({0, 0, 1e-10})); // distance exactly the tolerance
    EXPECT_FALSE(p.isEqualTo({100, 200, 5}));
    EXPECT_FALSE(p.isEqualTo({100, 200, 2e-10}));
}

TEST(Database, BlockReferenceExtentsComeFromItsBlock)
{
    AcDbDatabase db;
    AcDbObjectId blockId;
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(cad::DatabaseBuilder(db).addBlock("Baum", blockId, &block), Acad::eOk);
    block->setOrigin({1, 1, 0});
    block->cadAppendEntity(std::make_unique<AcDbLine>(AcGePoint3d(1, 1, 0), AcGePoint3d(3, 2, 0)));

    auto insert = std::make_unique<AcDbBlockReference>(AcGePoint3d(10, 10, 0), blockId);
    insert->setScaleFactors(AcGeScale3d(2.0));
    AcDbExtents extents;
    ASSERT_EQ(insert->getGeomExtents(extents), Acad::eOk);
    EXPECT_EQ(extents.minPoint(), AcGePoint3d(10, 10, 0));
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(14, 12, 0));

    // A block that holds a reference to itself has no extents (and is not walked forever).
    block->cadAppendEntity(std::make_unique<AcDbBlockReference>(AcGePoint3d(0, 0, 0), blockId));
    EXPECT_EQ(insert->getGeomExtents(extents), Acad::eInvalidExtents);
    AcDbBlockReference missing(AcGePoint3d(0, 0, 0), AcDbObjectId::kNull);
    EXPECT_EQ(missing.getGeomExtents(extents), Acad::eInvalidExtents);
}

TEST(Database, HeaderVariablesCheckTheirRange)
{
    AcDbDatabase db;
    EXPECT_EQ(db.lunits(), 2);
    EXPECT_EQ(db.luprec(), 4);
    EXPECT_EQ(db.dimzin(), 0);
    EXPECT_EQ(db.setLunits(6), Acad::eInvalidInput);
    EXPECT_EQ(db.setLuprec(9), Acad::eInvalidInput);
    EXPECT_EQ(db.setUnitmode(2), Acad::eInvalidInput);
    EXPECT_EQ(db.lunits(), 2);
    cad::DatabaseBuilder(db).setHeaderValue("$TILEMODE", "1");
    ASSERT_NE(cad::headerValue(db, "$TILEMODE"), nullptr);
    EXPECT_EQ(*cad::headerValue(db, "$TILEMODE"), "1");
    EXPECT_EQ(cad::headerValue(db, "$NONE"), nullptr);
}

} // namespace

// Objects share large blocks of storage: many of two sizes, over several blocks, with every
// other one deleted and its place taken again, must each keep their own values.
TEST(Database, ObjectsOfMixedSizesKeepTheirOwnStorage)
{
    std::vector<std::unique_ptr<AcDbEntity>> objects;
    auto make = [](int i) -> std::unique_ptr<AcDbEntity> {
        if (i % 2 == 0)
            return std::make_unique<AcDbPoint>(AcGePoint3d(i, -i, 0.5));
        auto text = std::make_unique<AcDbText>();
        text->setTextString(std::to_string(i).c_str());
        text->setPosition({double(i), 0, 0});
        return text;
    };
    auto holds = [](const AcDbEntity& e, int i) {
        if (const AcDbPoint* p = AcDbPoint::cast(&e))
            return p->position() == AcGePoint3d(i, -i, 0.5);
        const AcDbText* t = AcDbText::cast(&e);
        return t && t->cadText() == std::to_string(i) && t->position().x == i;
    };
    const int count = 40000;
    for (int i = 0; i < count; ++i)
        objects.push_back(make(i));
    for (int i = 0; i < count; i += 3)
        objects[size_t(i)].reset();
    for (int i = 0; i < count; i += 3)
        objects[size_t(i)] = make(i + 1); // the other kind takes the freed places
    for (int i = 0; i < count; ++i) {
        const int value = i % 3 == 0 ? i + 1 : i;
        ASSERT_TRUE(holds(*objects[size_t(i)], value)) << "object " << i;
    }
}

#if defined(OSTREL_SANITIZE)
// Under AddressSanitizer the pooled storage stays checked: an object's block is addressable for
// the object's size only while it lives, so a use after delete is reported.
TEST(Database, DeletedObjectsStorageIsPoisonedUnderAddressSanitizer)
{
    auto point = std::make_unique<AcDbPoint>(AcGePoint3d(1, 2, 3));
    char* storage = reinterpret_cast<char*>(point.get());
    EXPECT_FALSE(__asan_region_is_poisoned(storage, sizeof(AcDbPoint)));
    point.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(storage));
    EXPECT_TRUE(__asan_address_is_poisoned(storage + sizeof(AcDbPoint) - 1));
    point = std::make_unique<AcDbPoint>(AcGePoint3d(4, 5, 6));
    EXPECT_EQ(reinterpret_cast<char*>(point.get()), storage); // the freed block is reused
    EXPECT_FALSE(__asan_region_is_poisoned(storage, sizeof(AcDbPoint)));
}
#endif

// Handles are kept by slot as runs: counting, repeated and missing (0) handles, runs cut short
// and a stretch scattered enough to be kept one a slot, each read back as appended.
TEST(Database, EveryObjectKeepsTheHandleItWasAppendedWith)
{
    std::vector<Adesk::UInt64> handles;
    for (Adesk::UInt64 h = 0x20; h < 0x30; ++h) // counting
        handles.push_back(h);
    handles.insert(handles.end(), {0, 0, 0, 7, 7, 8, 9, 0x31, 0x30, 0xFFFFFFFFFFFFFFFFull, 5});
    for (Adesk::UInt64 i = 0; i < 9000; ++i) // scattered: past a few thousand, one a slot
        handles.push_back(i * 7919 % 10007 + (i % 3 == 0 ? 1ull << 40 : 0));
    for (Adesk::UInt64 h = 0x100000; h < 0x101000; ++h) // counting again, after that
        handles.push_back(h);

    AcDbDatabase db;
    std::vector<AcDbObjectId> ids;
    for (const Adesk::UInt64 handle : handles) {
        ids.push_back(cad::DatabaseBuilder(db).appendEntity(std::make_unique<AcDbPoint>(),
                                                            cad::Space::Model, handle));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const AcDbObject* object = cad::object(db, ids[i]);
        ASSERT_TRUE(object);
        ASSERT_EQ(object->handle().value(), handles[i]) << "slot of object " << i;
    }
    EXPECT_TRUE(AcDbPoint().handle().isNull()); // not in a database
}
