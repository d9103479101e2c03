/*
 * Holds the record LiveInputSettings returns: a default-built one until SetLiveInputSettings names
 * another.
 */
#include "common/input_settings.h"

namespace {

InputSettings gStandIn;
InputSettings* gLive = &gStandIn;

}  // namespace

InputSettings& LiveInputSettings() { return *gLive; }

void SetLiveInputSettings(InputSettings* settings) {
  gLive = settings != nullptr ? settings : &gStandIn;
}
