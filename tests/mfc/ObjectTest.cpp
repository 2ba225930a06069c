// Run-time classes (kind tests, dynamic creation) and CObArray's gap closing.
#include <afx.h>
#include <gtest/gtest.h>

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

} // namespace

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
