#pragma once

#include <string>

namespace contentgen {

// A JSON string literal of UTF-8 text, with the escapes JSON needs.
std::string JsonQuote(const std::string& text);

}  // namespace contentgen
