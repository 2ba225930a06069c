// The pick that the export command and "Punkte hinzufügen" share: points and texts only, with
// the prompt "Objekte wählen".
#pragma once

#include <arxHeaders.h>

// Lets the user pick point and text objects and appends their ids to ids, in selection order.
// False when the host reports anything but success; "\nungültige Auswahl\n" is then printed.
// A successful pick may still add no id (each refused id is reported on its own).
bool PickPointsAndTexts(AcDbObjectIdArray& ids);
