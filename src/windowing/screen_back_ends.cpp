/*
 * Turns an ordered list of back-end names into one started screen, or into a single message saying
 * why none started. open walks the names, start maps a name to its class and fills in a Failure,
 * and addFailure folds that into the text gathered so far. The first success ends the walk and
 * drops the failures before it, so a result carries either a back end or a reason.
 */
#include "windowing/screen_back_ends.h"

#include "base/translation.h"
#include "windowing/headless_back_end.h"
#include "windowing/sdl_back_end.h"

namespace pocketeye {

namespace {

std::string knownNames() {
  std::string names;
  for (const std::string_view name : CScreenBackEnds::kNames) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

std::unique_ptr<ScreenBackEnd> start(std::string_view name, const ScreenRequest& request,
                                     Failure& failure) {
  if (name == "sdl")
    return CSdlBackEnd::create(request.screen, request.title, request.scale, failure);
  if (name == "headless") return std::make_unique<CHeadlessBackEnd>();
  failure.text = trf("no such screen back end (there are {0})", knownNames());
  return nullptr;
}

// Joins the reasons with "; ", so two names that failed read as "sdl: ...; other: ...".
void addFailure(Failure& all, std::string_view name, const Failure& one) {
  if (!all.text.empty()) all.text += "; ";
  all.text += std::string(name) + ": " + one.describe();
}

}  // namespace

ScreenStart CScreenBackEnds::open(std::span<const std::string_view> names,
                                  const ScreenRequest& request) {
  ScreenStart result;
  result.failure.step = "open the screen";
  for (const std::string_view name : names) {
    Failure failure;
    result.backEnd = start(name, request, failure);
    if (result.backEnd) {
      result.name = name;
      result.failure = {};
      return result;
    }
    addFailure(result.failure, name, failure);
  }
  // With no names the loop never runs, so this gives the failure its only text.
  if (names.empty()) result.failure.text = tr("no screen back end was asked for");
  return result;
}

DisplayHints CScreenBackEnds::displayHints(std::string_view name) {
  return name == "sdl" ? CSdlBackEnd::displayHints() : DisplayHints{};
}

ScreenStart CScreenBackEnds::open(std::string_view name, const ScreenRequest& request) {
  return open(std::span<const std::string_view>(&name, 1), request);
}

}  // namespace pocketeye
