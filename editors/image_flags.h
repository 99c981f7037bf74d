// One-bit settings of the image, named by their field description: shown as Y or N in a form
// field and stored back from it.
#pragma once

#include <string>

#include "model/image.h"
#include "model/image_fields.h"

inline void ShowFlag(std::string& value, const ImageField& flag) {
  GetFlagField(value, flag.Address, flag.FlagPosition(), flag.Inverted);
}

inline void StoreFlag(const std::string& value, const ImageField& flag) {
  SetFlagField(value, flag.Address, flag.FlagPosition(), flag.Inverted);
}
