#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

namespace pocketeye {

// The files a command writes, with the system's reason when it cannot.

// Checked before a command spends its time: nothing when the file can be written, else why
// not ("permission denied"). A missing file is made and taken away again; one that is there is
// left as it is, and a pipe without a reader yet counts as writable.
std::optional<std::string> whyNotWritable(const std::filesystem::path& file);

// whyNotWritable for a file named on the command line: false after saying why on err.
bool checkOutputFile(const std::filesystem::path& file, std::ostream& err);

// Writes the bytes as the whole file, through CAtomicFile: the name holds all of them or stays as
// it was (a link at the name is replaced, not written through). Nothing when it worked, else why
// not.
std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const uint8_t> bytes);

// Runs a writer that only tells whether it wrote its file: nothing when it did, else the reason
// errno gives, or "it could not be written" when the system gave none.
std::optional<std::string> writeWith(const std::function<bool()>& writer);

}  // namespace pocketeye
