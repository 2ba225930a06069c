// Basic integer and character types of the host's programming interface.
#pragma once

#include <cstdint>

namespace Adesk {
using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;
using LongPtr = std::intptr_t;
using ULongPtr = std::uintptr_t;
using Boolean = bool;
constexpr Boolean kFalse = false;
constexpr Boolean kTrue = true;
} // namespace Adesk

// Text is single-byte (UTF-8 here): ACHAR is char and _T(x) is x.
using ACHAR = char;
#ifndef _T
#define _T(x) x
#endif
#ifndef ACRX_T
#define ACRX_T(x) x
#endif

// Exported from the shared cad library.
#define CAD_API __attribute__((visibility("default")))

// Windows handle types the host interface mentions; the same shape as win32's windows.h.
#ifndef CAD_HANDLE_TYPES_DECLARED
#define CAD_HANDLE_TYPES_DECLARED
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HMENU__;
typedef HMENU__* HMENU;
#endif
class CWnd;
