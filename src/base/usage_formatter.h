#pragma once

#include <cstddef>
#include <string>

#include <CLI/CLI.hpp>

namespace pocketeye {

// The usage as CLI11 lays it out, with every description broken at spaces so that no line of it
// runs past a terminal's 80 columns, in any language: a command's or an option's continues
// under itself.
class CUsageFormatter : public CLI::Formatter {
 public:
  static constexpr std::size_t kColumns = 80;

  // The text's lines longer than width characters (code points) broken at spaces; a word
  // longer than that stands on a line of its own. The text's own line ends stay.
  static std::string wrap(const std::string& text, std::size_t width);

  std::string make_description(const CLI::App* app) const override;
  std::string make_footer(const CLI::App* app) const override;
  std::string make_subcommand(const CLI::App* command) const override;
  std::string make_option_desc(const CLI::Option* option) const override;

 private:
  std::size_t descriptionWidth() const;
};

}  // namespace pocketeye
