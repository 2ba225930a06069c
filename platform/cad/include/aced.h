// Editor calls: interactive selection sets, the default context menu, dialog parents and the
// host's file chooser.
#pragma once

#include "acutads.h"
#include "dbid.h"
#include "rxobject.h"

// Asks the user for objects, or selects them by mode:
//   null or ""     prompt "\nSelect objects: " (pt1 null; with pt1 a point pick at pt1)
//   ":$" / "_:$"   prompt with the caller's pair: pt1 is const ACHAR* const[2], the select
//                  prompt and the remove prompt (null or empty members take the defaults)
//   "X" / "_X"     every entity of model and paper space that passes the filter, no prompt
//   "A" / "_A"     as "X" for model space (the user's ALL)
//   "L" / "_L"     the last entity;  "P" / "_P" the previous set
//   "W" / "C"      window / crossing with the corners pt1, pt2 (ads_point)
// At the prompt the user types ALL, W x1,y1 x2,y2, C x1,y1 x2,y2, L, P, x,y (a pick: the topmost
// entity crossing the pick box, see cad::setPickBoxSize), R, A, U; an empty line ends;
// "*Cancel*" or the end of input cancels. Only model-space entities on thawed layers are picked
// (ALL also takes layers that are off; picks by point, window and crossing only visible ones).
// filter: a result-buffer filter (group codes 0, 1, 2, 6, 7, 8, 10, 11, 40, 50, 62, 67, 72, 73;
// -4 relational operators and <AND AND> <OR OR> <XOR XOR> <NOT NOT>, case-insensitive).
// Results: RTNORM with ss set; RTCAN when cancelled; RTERROR when nothing was selected or all
// 128 selection sets are in use; RTREJ for an unknown mode or a bad filter (with a message
// naming the filter item). ss is zeroed on every result but RTNORM.
CAD_API int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2,
                      const struct resbuf* filter, ads_name ss);
// Number of entities in the set: RTNORM; RTERROR for a name that names no open set.
CAD_API int acedSSLength(const ads_name ss, Adesk::Int32* length);
// The entity name at index: RTNORM; RTERROR for a bad set or index.
CAD_API int acedSSName(const ads_name ss, Adesk::Int32 index, ads_name entity);
// Frees the set: RTNORM; RTERROR for a name that names no open set.
CAD_API int acedSSFree(const ads_name ss);

// A module's entry in the default context menu.
class CAD_API AcEdUIContext : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcEdUIContext);
    ~AcEdUIContext() override;

    // The menu to show: the address of an HMENU (or null for none).
    virtual void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& selected) = 0;
    // The user chose the item with that command id.
    virtual void onCommand(Adesk::UInt32 cmdId) = 0;
    // Called before the menu is shown.
    virtual void OnUpdateMenu();

protected:
    AcEdUIContext() = default;
};

// Adds an entry to the default context menu under appName (the caption): true when accepted;
// false for a null context or one already registered. The context stays the caller's.
CAD_API bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId,
                                       const ACHAR* appName = nullptr);
// Removes the entry: true when it was registered.
CAD_API bool acedRemoveDefaultContextMenu(AcEdUIContext* context);

// Parents for the module's dialogs, as the host set them (null in batch mode).
CAD_API CWnd* acedGetAcadDwgView();
CAD_API CWnd* acedGetAcadFrame();

// The host's file chooser. flags: 1 new file (overwrite warning), 2 no typing button, 4 any
// extension, 8 library search, 16 the default is a folder, 32 no overwrite warning. On RTNORM
// *result is a new chain whose first buffer is RTSTR with the chosen path (the caller frees it
// with acutRelRb); a chain already in *result is freed first. RTCAN when cancelled; RTERROR when
// the host has no chooser (nothing installed) or result is null.
CAD_API int acedGetFileNavDialog(const ACHAR* title, const ACHAR* defaultName,
                                 const ACHAR* extension, const ACHAR* dialogName, int flags,
                                 struct resbuf** result);
