// Utility calls: command-line printing, result buffers, host strings, wildcards, real-to-string.
#pragma once

#include "adscodes.h"

#include <cstddef>

// Prints printf-style text on the host's command line (no length limit; numbers in the C
// locale whatever the process locale). Returns the number of bytes printed, or -1 on a bad format.
CAD_API int acutPrintf(const ACHAR* format, ...) __attribute__((format(printf, 1, 2)));

// A new, zeroed result buffer of the given type or group code; freed with acutRelRb.
CAD_API struct resbuf* acutNewRb(int type);
// Frees the whole chain from rb on, with the strings and binary chunks its buffers own.
// Returns RTNORM (also for null).
CAD_API int acutRelRb(struct resbuf* rb);
// A copy of text (null for null), freed with acutDelString or acutRelRb (never with delete).
CAD_API ACHAR* acutNewString(const ACHAR* text);
// Frees a string that the host handed out (textString, layer, getName copies); null is fine.
CAD_API void acutDelString(ACHAR*& text);

// Wildcard match with the host's pattern rules (# @ . * ? ~ [..] [~..] , and ` escapes),
// case-sensitive. RTNORM on a match, RTERROR otherwise (also for null arguments).
CAD_API int acutWcMatch(const ACHAR* string, const ACHAR* pattern);

// Real to string in the host's forms. unit: 1 scientific, 2 decimal, 3 engineering,
// 4 architectural, 5 fractional, -1 the working drawing's $LUNITS; prec: 0..8 (larger values
// are accepted, see cad/RToS.h), -1 the drawing's $LUPREC. $DIMZIN and $UNITMODE of the working
// drawing apply. str must hold at least cad::kRToSBufferSize (64) bytes: the text is never longer
// than cad::kRToSMaxLength (48) bytes. RTNORM, or RTERROR with str set to "" for a unit or
// precision out of range, or with "nan"/"inf"/"-inf" for a non-finite value.
CAD_API int acdbRToS(ads_real value, int unit, int prec, ACHAR* str);
