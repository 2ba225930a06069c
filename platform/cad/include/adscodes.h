// Editor result codes, result-buffer type codes, and the result buffer itself.
#pragma once

#include "adesk.h"

// Results of editor and utility calls.
constexpr int RTNONE = 5000;
constexpr int RTNORM = 5100;
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005;
constexpr int RTINPUTTRUNCATED = -5008;

// Result-buffer type codes (always above 2000, so they never collide with DXF group codes).
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002;
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RTPICKS = 5007;
constexpr int RTORINT = 5008;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTVOID = 5014;
constexpr int RTLB = 5016;
constexpr int RTLE = 5017;
constexpr int RTDOTE = 5018;
constexpr int RTNIL = 5019;
constexpr int RTDXF0 = 5020;
constexpr int RTT = 5021;
constexpr int RTRESBUF = 5023;
constexpr int RTMODELESS = 5027;

typedef double ads_real;
typedef ads_real ads_point[3];
// An entity or selection-set name: two 32-bit words. Entities: (object index + 1, database
// serial); selection sets: (slot + 1, generation). A name whose words are both zero names nothing.
typedef Adesk::Int32 ads_name[2];

struct ads_binary
{
    short clen;
    char* buf;
};

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    Adesk::Int32 rlname[2];
    Adesk::Int32 rlong;
    struct ads_binary rbinary;
};

// One link of a result-buffer chain. In entity data and filters, restype is a DXF group code.
struct resbuf
{
    struct resbuf* rbnext;
    short restype;
    union ads_u_val resval;
};
