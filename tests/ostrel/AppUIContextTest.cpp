// The context-menu object: its menu request, the commands its items send, and its registration
// with the host at the module's initialisation and unload.
#include "host/AppUIContext.h"

#include "ResourceChain.h"
#include "host/ArxApp.h"
#include "resources/resource.h"

#include <cad/Host.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using ostreltest::AttachModuleResources;

namespace {

// The caption of the item at a position, not of a command ID, so it also works for popups. The
// buffer starts zeroed, which gives an empty string if nothing is read.
std::string MenuText(HMENU menu, int pos)
{
    char text[128] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Empties the host's queue, so that what a case finds afterwards was sent by that case.
void DropPendingInput()
{
    while (cad::takePendingInput()) {
    }
}

// The captions of the registered entries whose context is that object (nullptr: any).
int EntriesOf(const AcEdUIContext* context, const std::string& caption)
{
    int count = 0;
    for (const cad::ContextMenuEntry& entry : cad::defaultContextMenus())
        if ((!context || entry.context == context) && entry.caption == caption)
            ++count;
    return count;
}

} // namespace

TEST(AppUIContext, MenuRequestsHandTheSameAddressHoldingTheCatalogPopup)
{
    AttachModuleResources();
    CAppUIContext context;
    ASSERT_NE(context.m_menu, nullptr);
    // It has no class of its own: the host sees its own context-menu class.
    EXPECT_EQ(context.isA(), AcEdUIContext::desc());
    EXPECT_STREQ(context.isA()->name(), "AcEdUIContext");
    const AcDbObjectIdArray noIds;
    void* first = context.getMenuContext(AcRxClass::desc(), noIds);
    // Read out before the second request: both requests return the same address, so a later read
    // could not show whether the handle had changed.
    const HMENU firstMenu = *static_cast<HMENU*>(first);
    void* second = context.getMenuContext(nullptr, noIds);
    EXPECT_EQ(first, second);
    // The host gets the address of the member, not the menu handle itself, so the result is valid
    // only as long as the context object lives.
    EXPECT_EQ(first, &context.m_subMenu);
    ASSERT_NE(firstMenu, nullptr);
    EXPECT_EQ(*static_cast<HMENU*>(second), firstMenu);

    // The popup hangs under the first item of the loaded menu; the host gets the popup's three
    // entries, not the bar above them.
    EXPECT_EQ(MenuText(context.m_menu->GetSafeHmenu(), 0), "Katalog");
    ASSERT_EQ(::GetMenuItemCount(firstMenu), 3);
    EXPECT_EQ(::GetMenuItemID(firstMenu, 0), UINT(ID_OSTREL_EXPORT));
    EXPECT_EQ(MenuText(firstMenu, 0), "Punkte exportieren");
    EXPECT_TRUE(::GetMenuState(firstMenu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(::GetMenuItemID(firstMenu, 2), UINT(ID_OSTREL_ABOUT));
    EXPECT_EQ(MenuText(firstMenu, 2), "Info...");
}

TEST(AppUIContext, ItemsSendTheirCommandWithEchoAndOtherIdsNothing)
{
    // An item ID and the text it must queue; nullopt means that nothing may be queued. The IDs
    // just beside the real ones show that only exact matches count.
    struct Case
    {
        Adesk::UInt32 id;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {ID_OSTREL_EXPORT, "OSTREL\n"},
        {ID_OSTREL_ABOUT, "OSTREL_ABOUT\n"},
        {0, std::nullopt},
        {ID_OSTREL_EXPORT + 1, std::nullopt},
        {ID_OSTREL_ABOUT - 1, std::nullopt},
        {0xFFFFFFFFu, std::nullopt},
    };
    AttachModuleResources();
    CAppUIContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DropPendingInput();
        context.onCommand(c.id);
        const std::optional<cad::PendingInput> pending = cad::takePendingInput();
        // Either both are present or both are absent, so the skip below leaves out only the cases
        // that send nothing.
        ASSERT_EQ(pending.has_value(), c.sent.has_value());
        // The one input was taken out just before, so a second one from the same item would show
        // here.
        EXPECT_FALSE(cad::hasPendingInput());
        if (!pending)
            continue;
        EXPECT_EQ(pending->text, *c.sent);
        EXPECT_TRUE(pending->echo);
    }
}

TEST(AppUIContext, ModuleInitialisationRegistersTheEntryAndUnloadRemovesIt)
{
    AttachModuleResources();
    // Counted first, so that entries present before this test do not matter.
    const int before = EntriesOf(nullptr, "Punkte exportieren");
    // Only the address serves, as an application ID that nothing else in the process shares.
    static int s_appId;
    CArxApp app;
    app.HandleMessage(AcRx::kInitAppMsg, &s_appId);
    EXPECT_EQ(EntriesOf(nullptr, "Punkte exportieren"), before + 1);
    for (const cad::ContextMenuEntry& entry : cad::defaultContextMenus()) {
        if (entry.caption == "Punkte exportieren") {
            // The entry carries the ID passed with the initialisation message.
            EXPECT_EQ(entry.appId, &s_appId);
        }
    }
    app.HandleMessage(AcRx::kUnloadAppMsg, nullptr);
    EXPECT_EQ(EntriesOf(nullptr, "Punkte exportieren"), before);
    // A second unload finds nothing left to remove.
    app.HandleMessage(AcRx::kUnloadAppMsg, nullptr);
    EXPECT_EQ(EntriesOf(nullptr, "Punkte exportieren"), before);
}

TEST(AppUIContext, ModuleInitialisationRegistersTheAboutCommandAfterTheExport)
{
    AttachModuleResources();
    static int s_appId;
    CArxApp app;
    app.HandleMessage(AcRx::kInitAppMsg, &s_appId);
    // Global and local name of each command in the module's group, in the order the host lists
    // them, so the comparison also checks that the export comes first.
    std::vector<std::string> names;
    for (const cad::CommandEntry& command : cad::commands()) {
        if (command.group == "ostrel")
            names.push_back(command.globalName + "/" + command.localName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OSTREL/ostx", "OSTREL_ABOUT/About"}));
    // Found by its local name, and in small letters although it was registered as "About": the
    // lookup ignores case.
    const cad::CommandEntry* about = cad::findCommand("about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->flags, ACRX_CMD_MODAL);
    app.HandleMessage(AcRx::kUnloadAppMsg, nullptr);
    // After unloading, the command must be gone under both its global and its local name.
    EXPECT_EQ(cad::findCommand("OSTREL_ABOUT"), nullptr);
    EXPECT_EQ(cad::findCommand("About"), nullptr);
}

TEST(AppUIContext, HostRefusingTheEntryLeavesItUnregistered)
{
    AttachModuleResources();
    CAppUIContext context;
    ASSERT_TRUE(context.Register(nullptr));
    EXPECT_EQ(EntriesOf(&context, "Punkte exportieren"), 1);
    // The host takes one entry per object.
    EXPECT_FALSE(context.Register(nullptr));
    EXPECT_EQ(EntriesOf(&context, "Punkte exportieren"), 1);
    // One call is enough to take the entry out, even after the refused attempt.
    context.Remove();
    EXPECT_EQ(EntriesOf(&context, "Punkte exportieren"), 0);
}
