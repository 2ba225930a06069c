// Wildcard matching with the host's pattern rules, in a case-sensitive and a case-blind form.
#pragma once

#include <string_view>

namespace cad::detail {

// True when text matches pattern (# @ . * ? ~ [..] [~..] , and ` escapes). Only the first 500
// bytes of each count, as in the host. With ignoreCase, ASCII letters match either case.
bool wcMatch(std::string_view text, std::string_view pattern, bool ignoreCase);
// True when the pattern has no wildcard character, so that a plain comparison does its job.
bool isLiteralPattern(std::string_view pattern);

} // namespace cad::detail
