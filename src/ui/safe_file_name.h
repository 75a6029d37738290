#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pocketeye {

// A name that stays a file of its own in the folder it is put in, whatever the recorder called
// its camera: '/', NUL and control characters become '_', and so does a leading dot (no hidden
// file, no "." or ".."); then the name is cut to at most maxBytes bytes, never inside a UTF-8
// character. An empty name becomes "_".
std::string safeFileName(std::string_view name, std::size_t maxBytes);

}  // namespace pocketeye
