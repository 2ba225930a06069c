// Run-time classes (kind tests, dynamic creation), the storage of framework objects and
// CObArray's gap closing.
#include <afx.h>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

class CRecord : public CObject
{
    DECLARE_DYNCREATE(CRecord)

public:
    int m_value = 7;
};
IMPLEMENT_DYNCREATE(CRecord, CObject)

class CSpecial : public CRecord
{
    DECLARE_DYNAMIC(CSpecial)
};
IMPLEMENT_DYNAMIC(CSpecial, CRecord)

// An object of Bytes bytes of payload that knows the pattern it was filled with.
template <std::size_t Bytes> class CFilled : public CObject
{
public:
    explicit CFilled(unsigned char seed) : m_seed(seed)
    {
        std::iota(m_bytes, m_bytes + Bytes, seed);
    }
    bool Intact() const
    {
        for (std::size_t i = 0; i < Bytes; ++i) {
            if (m_bytes[i] != static_cast<unsigned char>(m_seed + i))
                return false;
        }
        return true;
    }

private:
    unsigned char m_seed;
    unsigned char m_bytes[Bytes];
};

// Objects of sizes around the storage's steps and past its largest block, made and deleted
// interleaved; each keeps its own bytes.
std::vector<std::unique_ptr<CObject>> MakeMixed(int rounds, unsigned char seed)
{
    std::vector<std::unique_ptr<CObject>> objects;
    for (int i = 0; i < rounds; ++i) {
        const auto s = static_cast<unsigned char>(seed + i);
        objects.push_back(std::make_unique<CFilled<1>>(s));
        objects.push_back(std::make_unique<CFilled<9>>(s));
        objects.push_back(std::make_unique<CFilled<127>>(s));
        objects.push_back(std::make_unique<CFilled<239>>(s));
        objects.push_back(std::make_unique<CFilled<400>>(s));
    }
    return objects;
}

template <std::size_t Bytes> bool IntactAs(const CObject& object)
{
    const auto* filled = dynamic_cast<const CFilled<Bytes>*>(&object);
    return !filled || filled->Intact();
}

bool Intact(const CObject& object)
{
    return IntactAs<1>(object) && IntactAs<9>(object) && IntactAs<127>(object) &&
           IntactAs<239>(object) && IntactAs<400>(object);
}

} // namespace

TEST(ObjectStorage, ObjectsOfAnySizeKeepTheirBytesThroughReuse)
{
    // Several slabs, past those a small program touches as it goes into those whose pages are
    // made resident ahead by another thread while objects are cut from them.
    auto objects = MakeMixed(60000, 1);
    for (std::size_t i = 0; i < objects.size(); i += 2)
        objects[i].reset();
    auto refilled = MakeMixed(10000, 77); // into the freed blocks
    for (const auto& object : objects) {
        if (object) {
            EXPECT_TRUE(Intact(*object));
        }
    }
    for (const auto& object : refilled)
        EXPECT_TRUE(Intact(*object));
}

// Threads making and deleting objects at once never share a block: each finds its own bytes.
TEST(ObjectStorage, ThreadsAtOnceEachKeepTheirOwnObjects)
{
    constexpr int kThreads = 4;
    std::vector<int> intact(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &intact] {
            bool all = true;
            for (int round = 0; round < 20; ++round) {
                auto objects = MakeMixed(500, static_cast<unsigned char>(t * 50 + round));
                for (std::size_t i = 0; i < objects.size(); i += 3)
                    objects[i].reset();
                const auto more = MakeMixed(200, static_cast<unsigned char>(t * 50 + round + 1));
                for (const auto& object : objects)
                    all = all && (!object || Intact(*object));
                for (const auto& object : more)
                    all = all && Intact(*object);
            }
            intact[static_cast<std::size_t>(t)] = all ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(intact, std::vector<int>(kThreads, 1));
}

TEST(RuntimeClass, KindOfFollowsTheChainAndCreatesDefaultObjects)
{
    CSpecial special;
    EXPECT_TRUE(special.IsKindOf(RUNTIME_CLASS(CSpecial)));
    EXPECT_TRUE(special.IsKindOf(RUNTIME_CLASS(CRecord)));
    EXPECT_TRUE(special.IsKindOf(RUNTIME_CLASS(CObject)));
    CRecord record;
    EXPECT_FALSE(record.IsKindOf(RUNTIME_CLASS(CSpecial)));
    EXPECT_STREQ(special.GetRuntimeClass()->m_lpszClassName, "CSpecial");

    CObject* made = RUNTIME_CLASS(CRecord)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CRecord)));
    EXPECT_EQ(static_cast<CRecord*>(made)->m_value, 7);
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CSpecial)->CreateObject(), nullptr);
}

TEST(CObArray, RemoveAtClosesTheGapAndSetAtGrowFillsWithNull)
{
    CRecord a, b, c, d;
    CObArray array;
    EXPECT_EQ(array.Add(&a), 0);
    array.Add(&b);
    array.Add(&c);
    array.Add(&d);
    array.RemoveAt(1);
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAt(0), &a);
    EXPECT_EQ(array.GetAt(1), &c);
    EXPECT_EQ(array.GetAt(2), &d);

    array.SetAtGrow(5, &b);
    ASSERT_EQ(array.GetSize(), 6);
    EXPECT_EQ(array.GetAt(3), nullptr);
    EXPECT_EQ(array.GetAt(5), &b);
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
}
