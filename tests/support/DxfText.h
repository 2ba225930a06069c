// Writes drawings for tests from a list of groups, as LF, CRLF or binary DXF, so that one table
// of cases runs through every encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dxftest {

enum class Form
{
    Lf,
    Crlf,
    Binary,
    BinaryR12
};
inline constexpr Form kAllForms[] = {Form::Lf, Form::Crlf, Form::Binary, Form::BinaryR12};
inline constexpr Form kAsciiForms[] = {Form::Lf, Form::Crlf};

const char* formName(Form form);

struct G
{
    int code;
    std::string value;
};
using Groups = std::vector<G>;

// The drawing as bytes. ASCII forms write the code right-aligned in three columns; binary forms
// store numbers by the value type of their code (BinaryR12 with 1-byte codes).
std::string encode(const Groups& groups, Form form);

// Groups of a small complete drawing: header, a LAYER table, a BLOCKS section when blocks (the
// groups from the first BLOCK to the last ENDBLK) are given, and the given entity groups.
Groups drawing(std::string_view acadver, const Groups& entities, const Groups& layers = {},
               const Groups& blocks = {});

} // namespace dxftest
