/*
 * Turns a presentation time into a wait, using unsigned subtraction that survives timer wrap.
 */
#include "media/presentation_clock.h"

namespace pocketeye {

uint32_t msUntilPresentation(uint32_t presentationTime, uint32_t now) {
  const uint32_t remaining = presentationTime - now;
  return remaining >= kPastPresentationLimit ? 0 : remaining;
}

}  // namespace pocketeye
