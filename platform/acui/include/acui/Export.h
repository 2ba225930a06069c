// What the dialog library exports to the host and its modules.
#pragma once

#define ACUI_API __attribute__((visibility("default")))
