// The export command "OSTREL": pick points and texts, then show the point list dialog on them.
#pragma once

void ExportCommand();
