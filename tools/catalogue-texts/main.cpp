// pocketeye-catalogue-texts OUT.pot ROOT FILE...: the texts of the built-in resources that a
// user reads, as entries of a gettext catalogue template: the captions and the static items'
// texts of the dialog templates (.dlg), and the string table (.txt), each once with every place
// it stands (paths relative to ROOT). The texts of keys drawn as pictures are never shown and
// stay out.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "resources/dialog_template.h"

namespace {

struct Entry {
  std::string text;
  std::vector<std::string> places;
  std::vector<std::string> notes;
};

class Catalogue {
 public:
  void add(const std::string& text, const std::string& place, const std::string& note) {
    if (text.empty()) return;
    auto found = std::ranges::find(entries_, text, &Entry::text);
    if (found == entries_.end()) found = entries_.insert(entries_.end(), Entry{text, {}, {}});
    if (std::ranges::find(found->places, place) == found->places.end())
      found->places.push_back(place);
    if (std::ranges::find(found->notes, note) == found->notes.end()) found->notes.push_back(note);
  }

  std::string text() const {
    std::string out = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const Entry& entry : entries_) {
      out += "\n";
      for (const std::string& note : entry.notes)
        out += "#. " + note + "\n";
      for (const std::string& place : entry.places)
        out += "#: " + place + "\n";
      out += "msgid \"" + escaped(entry.text) + "\"\nmsgstr \"\"\n";
    }
    return out;
  }

 private:
  static std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
      switch (c) {
        case '\\':
          out += "\\\\";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += c;
      }
    }
    return out;
  }

  std::vector<Entry> entries_;
};

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// As the build embeds it: the line feed that ends the file is not part of the text.
std::string stringResource(const std::filesystem::path& file) {
  std::string text = contentOf(file);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool addDialog(Catalogue& catalogue, const std::filesystem::path& file, const std::string& place) {
  const std::optional<pocketeye::DialogTemplate> dialog =
      pocketeye::parseDialogTemplate(contentOf(file));
  if (!dialog) return false;
  const std::string number = file.stem().string();
  catalogue.add(dialog->caption, place, "The caption of dialog " + number);
  for (const pocketeye::DialogItem& item : dialog->items) {
    if (pocketeye::equalIgnoringAsciiCase(item.className, "STATIC"))
      catalogue.add(item.text, place, "Dialog " + number + ", label " + std::to_string(item.id));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: pocketeye-catalogue-texts OUT.pot ROOT FILE...\n", stderr);
    return 2;
  }
  const std::filesystem::path root = argv[2];
  Catalogue catalogue;
  for (int index = 3; index < argc; ++index) {
    const std::filesystem::path file = argv[index];
    const std::string place = std::filesystem::relative(file, root).generic_string();
    if (file.extension() == ".dlg") {
      if (!addDialog(catalogue, file, place)) {
        std::fprintf(stderr, "pocketeye-catalogue-texts: %s does not parse\n", file.c_str());
        return 1;
      }
    } else {
      catalogue.add(stringResource(file), place, "String " + file.stem().string());
    }
  }
  std::ofstream(argv[1], std::ios::binary) << catalogue.text();
  return 0;
}
