// Small text helpers shared by the handlers. Texts are UTF-8; lengths count characters.
#pragma once

#include <string>
#include <string_view>

namespace kst::text {

std::size_t Length(std::string_view utf8);               // characters
std::string Left(std::string_view utf8, std::size_t n);  // first n characters
std::string Trim(std::string_view s);                    // blanks (spaces) removed at both ends

}  // namespace kst::text
