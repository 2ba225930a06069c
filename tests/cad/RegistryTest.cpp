// The system registry, run-time classes, services, the command stack, the command line and the
// editor hooks the host installs.
#include <arxHeaders.h>
#include <cad/Host.h>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the host's process-wide tables and the C-style helpers beside them against the answers
// callers rely on. Entries of the system registry come back as plain run-time objects, and a
// class's cast narrows them, with null for the wrong kind. Commands, context menus, pending input,
// print sinks and the file chooser are host state reached through free functions, so the tests
// that install them take them out again at their end. Sinks and handlers capture locals by
// reference, which makes that last step necessary. Strings and result buffers are made and
// released through the acut functions, whose ownership rules have tests of their own.
TEST(Registry, ClassDictionaryHoldsTheEntityClassesWithTheirDxfNames)
{
    auto* dictionary = AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY));
    ASSERT_NE(dictionary, nullptr);
    std::map<std::string, std::string> derived; // class name -> DXF name, of AcDbText's family
    std::string previous;
    // The caller owns the iterator and deletes it after the loop. Sorted order has to be asked for
    // here, because the loop checks it.
    AcRxDictionaryIterator* it = dictionary->newIterator(AcRx::kDictSorted);
    for (; !it->done(); it->next()) {
        // previous starts empty, so the first key must be a non-empty name. The strict comparison
        // also rules out a name that appears twice.
        EXPECT_LT(previous, it->key()); // sorted by name
        previous = it->key();
        AcRxClass* cls = AcRxClass::cast(it->object());
        ASSERT_NE(cls, nullptr);
        if (cls->isDerivedFrom(AcDbText::desc()))
            derived[cls->name()] = cls->dxfName();
    }
    delete it;
    // The whole map is compared, so a further class derived from AcDbText would fail here too.
    // AcDbText is in it because a class counts as derived from itself.
    EXPECT_EQ(derived, (std::map<std::string, std::string>{{"AcDbAttribute", "ATTRIB"},
                                                           {"AcDbAttributeDefinition", "ATTDEF"},
                                                           {"AcDbText", "TEXT"}}));
    EXPECT_STREQ(AcDbPoint::desc()->dxfName(), "POINT");
    EXPECT_EQ(AcDbPoint::desc()->myParent(), AcDbEntity::desc());
    EXPECT_FALSE(AcDbMText::desc()->isDerivedFrom(AcDbText::desc()));
    // AcDbEntity has no DXF name of its own, and the answer is null rather than an empty string,
    // so a caller must test it before use.
    EXPECT_EQ(AcDbEntity::desc()->dxfName(), nullptr);
    EXPECT_TRUE(acrxBuildClassHierarchy());

    AcDbText text;
    EXPECT_EQ(AcDbText::cast(&text), &text);
    // cast goes by the run-time class: text and point share AcDbEntity as an ancestor, but neither
    // derives from the other.
    EXPECT_EQ(AcDbPoint::cast(&text), nullptr);
    AcDbAttribute attribute;
    EXPECT_TRUE(attribute.isKindOf(AcDbText::desc()));
    // isA names the object's own class, whereas isKindOf in the line before also accepts an
    // ancestor.
    EXPECT_STREQ(attribute.isA()->name(), "AcDbAttribute");
}

// Derivation is answered from a table of ancestors for shallow classes and by walking the
// parents for deep ones: both must agree with the chain, on a branch and across branches.
TEST(Registry, DerivationHoldsAtEveryDepth)
{
    // Each class keeps a pointer to its parent. A deque leaves its elements in place when it grows
    // at the end, so those pointers stay valid; a vector would move the classes.
    std::deque<AcRxClass> chain, branch;
    for (int depth = 0; depth < 12; ++depth)
        chain.emplace_back("Chain", nullptr, depth == 0 ? nullptr : &chain.back());
    // branch starts at depth 1, so branch[i - 1] is the sibling of chain[i], and both have chain[i
    // - 1] as parent.
    for (int depth = 1; depth < 12; ++depth) // a sibling of chain[depth], below chain[depth - 1]
        branch.emplace_back("Branch", nullptr, &chain[std::size_t(depth - 1)]);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "depth " << i);
        for (std::size_t j = 0; j < chain.size(); ++j)
            EXPECT_EQ(chain[i].isDerivedFrom(&chain[j]), j <= i) << "from depth " << j;
        // Null is no ancestor, not even for chain[0], whose parent pointer is itself null.
        EXPECT_FALSE(chain[i].isDerivedFrom(nullptr));
        if (i > 0) {
            // The sibling stands at the same depth as chain[i] with the same ancestors above it.
            // An answer that compared depths alone, and not the class found there, would take one
            // for the other.
            const AcRxClass& sibling = branch[i - 1];
            EXPECT_TRUE(sibling.isDerivedFrom(&chain[i - 1]));
            EXPECT_FALSE(sibling.isDerivedFrom(&chain[i]));
            EXPECT_FALSE(chain[i].isDerivedFrom(&sibling));
            // The deepest class, at depth 11, has no child to ask.
            if (i + 1 < chain.size()) {
                EXPECT_FALSE(chain[i + 1].isDerivedFrom(&sibling));
            }
        }
    }
}

TEST(Registry, EntriesServicesAndTheDynamicLinker)
{
    AcRxDictionary* registry = acrxSysRegistry();
    EXPECT_NE(AcRxDynamicLinker::cast(registry->at(ACRX_DYNAMIC_LINKER)), nullptr);
    EXPECT_NE(AcEdCommandStack::cast(registry->at(ACRX_COMMAND_DOCK)), nullptr);
    EXPECT_NE(AcRxDictionary::cast(registry->at(ACRX_SERVICE_DICTIONARY)), nullptr);
    // The entry exists but is of another kind, so the cast gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(AcRxDynamicLinker::cast(registry->at(ACRX_COMMAND_DOCK)), nullptr);

    AcRxObject* service = acrxRegisterService("testServices");
    ASSERT_NE(service, nullptr);
    // Registering a name again hands back the existing service object and makes no second one.
    EXPECT_EQ(acrxRegisterService("testServices"), service);
    EXPECT_TRUE(acrxServiceIsRegistered("testServices"));
    EXPECT_EQ(acrxRegisterService(""), nullptr);

    // Only the address of app is passed on; it serves as the application's identity, and the value
    // 0 plays no part.
    int app = 0;
    AcRxDynamicLinker* linker = acrxDynamicLinker;
    EXPECT_FALSE(cad::canUnloadApplication(&app)); // applications start locked
    EXPECT_TRUE(acrxUnlockApplication(&app));
    EXPECT_TRUE(cad::canUnloadApplication(&app));
    EXPECT_TRUE(linker->lockApplication(&app));
    EXPECT_FALSE(cad::canUnloadApplication(&app));
    EXPECT_TRUE(linker->unlockApplication(&app));
    // The first unlock changed the state and reported true. This one finds the application already
    // unlocked and reports false, so locks do not need matching counts here.
    EXPECT_FALSE(linker->unlockApplication(&app));
    EXPECT_TRUE(linker->registerAppMDIAware(&app));
    EXPECT_TRUE(cad::appState(&app).mdiAware);
    // Being MDI aware is kept apart from the lock: setting it leaves the application unloadable.
    EXPECT_TRUE(cad::canUnloadApplication(&app));
    cad::forgetApplication(&app);
    // Once forgotten, the application is answered like one never seen, that is as locked, although
    // it was unlocked just before.
    EXPECT_FALSE(cad::canUnloadApplication(&app));
}

// The bodies are empty because the tests compare the function pointers and call neither.
void commandA() {}
void commandB() {}

TEST(Registry, CommandStackFindsByEitherNameAndRemovesGroups)
{
    AcEdCommandStack* stack = acedRegCmds;
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->addCommand("testgroup", "TESTEXPORT", "tx", ACRX_CMD_MODAL, commandA),
              Acad::eOk);
    EXPECT_EQ(stack->addCommand("testgroup", "TESTABOUT", "Info", ACRX_CMD_MODAL, commandB),
              Acad::eOk);
    // The global name is compared without regard to case, so this is a duplicate of TESTEXPORT
    // even though its local name and function differ.
    EXPECT_EQ(stack->addCommand("testgroup", "testexport", "other", 0, commandB),
              Acad::eDuplicateKey);
    EXPECT_EQ(stack->addCommand("testgroup", "", "x", 0, commandB), Acad::eInvalidInput);
    EXPECT_EQ(stack->addCommand("testgroup", "NOFUNC", "nf", 0, nullptr), Acad::eInvalidInput);

    struct Case
    {
        const char* typed;
        AcRxFunctionPtr expected;
    };
    // Either name matches in any case. A leading underscore restricts the search to global names:
    // _TestExport is found, but _info is not, since Info is the local name of TESTABOUT.
    const Case cases[] = {{"TESTEXPORT", commandA},  {"testexport", commandA},
                          {"_TestExport", commandA}, {"TX", commandA},
                          {"info", commandB},        {"_info", nullptr},
                          {"unknown", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const cad::CommandEntry* entry = cad::findCommand(c.typed);
        // A null entry stands for a command not found and is turned into a null function, so both
        // outcomes fit one table.
        EXPECT_EQ(entry ? entry->function : nullptr, c.expected);
    }
    const cad::CommandEntry* entry = cad::findCommand("tx");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->group, "testgroup");
    EXPECT_EQ(entry->localName, "tx");

    // Group names ignore case as well. Removing the group takes both of its commands out, and the
    // group itself, so a second removal finds no key.
    EXPECT_EQ(stack->removeGroup("TESTGROUP"), Acad::eOk);
    EXPECT_EQ(cad::findCommand("TESTEXPORT"), nullptr);
    EXPECT_EQ(cad::findCommand("info"), nullptr);
    EXPECT_EQ(stack->removeGroup("testgroup"), Acad::eKeyNotFound);
}

TEST(Registry, StatusTextsNameTheStatus)
{
    EXPECT_STREQ(acadErrorStatusText(Acad::eOk), "eOk");
    EXPECT_STREQ(acadErrorStatusText(Acad::eNullObjectId), "eNullObjectId");
    EXPECT_STREQ(acadErrorStatusText(Acad::eNotThatKindOfClass), "eNotThatKindOfClass");
    // A number outside the enumeration still gets a text, which carries the number.
    EXPECT_STREQ(acadErrorStatusText(Acad::ErrorStatus(4711)), "eUnknownStatus(4711)");
    // The numeric values are pinned too: an enumerator inserted ahead of these would shift them
    // without changing any text.
    EXPECT_EQ(int(Acad::eInvalidInput), 3);
    EXPECT_EQ(int(Acad::eNotThatKindOfClass), 46);
}

TEST(CommandLine, PrintfGoesToTheSinkWithoutALengthLimit)
{
    std::string printed;
    // The sink appends, so the check does not depend on how many pieces the output arrives in.
    cad::setPrintSink([&](std::string_view s) { printed += s; });
    const std::string longText(5000, 'x');
    // The result is the count of characters printed: 1 for the first line break, 6 for the name
    // and 21 for the rest make 28.
    EXPECT_EQ(acutPrintf("\n%s wurde entladen ... \n", "ostrel"), 28);
    acutPrintf("%s|%d", longText.c_str(), 42);
    // The sink refers to printed and must be gone before that string is.
    cad::setPrintSink(nullptr);
    EXPECT_EQ(printed, "\nostrel wurde entladen ... \n" + longText + "|42");
}

TEST(CommandLine, ResultBuffersOwnTheirStrings)
{
    // The chain mixes two string nodes and a real. resval is a union, so the code given to
    // acutNewRb is what tells a release which nodes hold a string to free.
    resbuf* head = acutNewRb(-4);
    head->resval.rstring = acutNewString("<or");
    head->rbnext = acutNewRb(0);
    head->rbnext->resval.rstring = acutNewString("POINT");
    head->rbnext->rbnext = acutNewRb(RTREAL);
    head->rbnext->rbnext->resval.rreal = 1.5;
    // A new node ends its chain by itself; the caller never sets the last rbnext.
    EXPECT_EQ(head->rbnext->rbnext->rbnext, nullptr);
    EXPECT_EQ(acutRelRb(head), RTNORM); // leaks or double frees show under the sanitizers
    EXPECT_EQ(acutRelRb(nullptr), RTNORM);
    // A null text gives null, not an empty copy.
    EXPECT_EQ(acutNewString(nullptr), nullptr);
}

// A freed copy's room serves later copies: each copy holds its own text whole, whatever the
// lengths before it, the room of a kept block exactly, past it, a long text, and an empty one.
TEST(CommandLine, StringCopiesKeepTheirTextThroughReusedRoom)
{
    // The lengths fall on both sides of 32 and 256: with its terminator, a text of 31 takes 32
    // bytes and one of 255 takes 256.
    const std::size_t lengths[] = {5, 31, 32, 0, 200, 255, 256, 257, 3000, 1, 31, 4000, 12};
    std::vector<ACHAR*> held;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        // Each copy gets a letter of its own, so text left over from another copy shows up.
        const std::string text(lengths[i], static_cast<char>('a' + i));
        ACHAR* copy = acutNewString(text.c_str());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), text) << "length " << lengths[i];
        if (i % 3 == 0) {
            held.push_back(copy); // kept across later copies and frees
        } else {
            // The pointer is taken by reference and set to null, so the caller keeps no address of
            // freed room.
            acutDelString(copy);
            EXPECT_EQ(copy, nullptr);
        }
    }
    // Every third copy was kept, so held[k] was made at i = 3k: held[2] is the text of 256 letters
    // g from i = 6. Reading them again now shows whether later copies wrote over them.
    for (std::size_t k = 0; k < held.size(); ++k)
        EXPECT_EQ(std::string(held[k]),
                  std::string(lengths[3 * k], static_cast<char>('a' + 3 * k)));
    for (ACHAR*& copy : held)
        acutDelString(copy);
    ACHAR* none = nullptr;
    acutDelString(none); // null is fine
}

TEST(CommandLine, WildcardsFollowTheHostRules)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool match;
    };
    // Letters match in their own case. @ takes a letter, # a digit, ? one character, and a dot one
    // that is neither letter nor digit. A comma separates alternatives, a leading ~ negates, and a
    // backquote makes the next character literal. Inside brackets, a - or ] that comes first
    // stands for itself.
    const Case cases[] = {
        {"POINT", "POINT", true},
        {"POINT", "point", false},
        {"TEXT", "*TEXT", true},
        {"MTEXT", "TEXT", false},
        {"MTEXT", "*TEXT", true},
        {"A1", "@#", true},
        {"AB", "@#", false},
        {"a-b", "a.b", true},
        {"axb", "a.b", false},
        {"LINE", "POINT,LINE", true},
        {"ARC", "POINT,LINE", false},
        {"ARC", "~POINT", true},
        {"POINT", "~POINT", false},
        {"B", "[A-C]", true},
        {"D", "[A-C]", false},
        {"D", "[~A-C]", true},
        {"*U2", "`*U2", true},
        {"XU2", "`*U2", false},
        {"", "*", true},
        {"abc", "a*b*c*", true},
        {"ab", "a?", true},
        {"a,b", "a`,b", true},
        {"-", "[-x]", true},
        {"]", "[]]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(acutWcMatch(c.text, c.pattern), c.match ? RTNORM : RTERROR);
    }
    EXPECT_EQ(acutWcMatch(nullptr, "*"), RTERROR);
    // Each star could take any share of the 400 letters, and the closing b matches none of them,
    // so trying every split would take exponential time.
    const std::string stars(400, '*');
    EXPECT_EQ(acutWcMatch(std::string(400, 'a').c_str(), (stars + "b").c_str()),
              RTERROR); // no blow-up
}

// The menu test adds, lists and removes this context by its address.
struct TestContext : AcEdUIContext
{
    void* getMenuContext(const AcRxClass*, const AcDbObjectIdArray&) override { return &menu; }
    void onCommand(Adesk::UInt32 id) override { chosen = id; }
    HMENU menu = nullptr;
    Adesk::UInt32 chosen = 0;
};

TEST(Editor, ContextMenusPendingInputAndTheFileChooser)
{
    TestContext context;
    int app = 0;
    EXPECT_TRUE(acedAddDefaultContextMenu(&context, &app, "Punkte exportieren"));
    // The context is the key: a second entry for it is refused even under another caption.
    EXPECT_FALSE(acedAddDefaultContextMenu(&context, &app, "again"));
    EXPECT_FALSE(acedAddDefaultContextMenu(nullptr, &app, "none"));
    auto menus = cad::defaultContextMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].caption, "Punkte exportieren");
    EXPECT_EQ(menus[0].context, &context);
    EXPECT_TRUE(acedRemoveDefaultContextMenu(&context));
    EXPECT_FALSE(acedRemoveDefaultContextMenu(&context));
    EXPECT_TRUE(cad::defaultContextMenus().empty());

    AcApDocument* doc = acDocManagerPtr()->curDocument();
    EXPECT_EQ(acDocManagerPtr()->sendStringToExecute(doc, "OSTREL\n", false, false, true),
              Acad::eOk);
    // The string was only queued by sendStringToExecute. Taking it empties the queue, as the
    // second call shows.
    auto pending = cad::takePendingInput();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->text, "OSTREL\n");
    EXPECT_TRUE(pending->echo);
    EXPECT_FALSE(cad::takePendingInput());

    resbuf* result = nullptr;
    EXPECT_EQ(acedGetFileNavDialog("t", nullptr, "txt", "", 19, &result), RTERROR); // no chooser
    cad::FileNavRequest seen;
    // The handler reads answer by reference, so assigning to it below changes what the next call
    // of the dialog returns.
    std::optional<std::string> answer = "/tmp/punkte";
    cad::setFileNavHandler([&](const cad::FileNavRequest& r) {
        // The request is copied because its reference is good for the call alone, and it is
        // checked after the dialog returns.
        seen = r;
        return answer;
    });
    result = acutNewRb(RTSTR); // a chain the caller passes in is replaced, not leaked
    ASSERT_EQ(acedGetFileNavDialog("Ausgabedatei wählen", nullptr, "txt", "", 19, &result), RTNORM);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->restype, RTSTR);
    // The chosen name had no extension, so the default one is added. The later answer ending in
    // .TXT stays as it is, since case does not matter there.
    EXPECT_STREQ(result->resval.rstring, "/tmp/punkte.txt");
    EXPECT_EQ(seen.title, "Ausgabedatei wählen");
    EXPECT_EQ(seen.flags, 19);
    acutRelRb(result);
    // The caller has released the chain, and a non-null pointer passed in would be released again
    // by the next call.
    result = nullptr;
    answer = "/tmp/punkte.TXT";
    ASSERT_EQ(acedGetFileNavDialog("t", nullptr, "txt", "", 1, &result), RTNORM);
    EXPECT_STREQ(result->resval.rstring, "/tmp/punkte.TXT");
    acutRelRb(result);
    result = nullptr;
    // An empty answer is the user's cancel: the dialog returns RTCAN and leaves result null.
    answer = std::nullopt;
    EXPECT_EQ(acedGetFileNavDialog("t", nullptr, "txt", "", 1, &result), RTCAN);
    EXPECT_EQ(result, nullptr);
    cad::setFileNavHandler(nullptr);
}

} // namespace
