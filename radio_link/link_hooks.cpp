/*
 * Gives LinkHooks the same do-nothing functions at start and on reset; both lists follow the
 * struct's field order, NoLoad filling two places.
 */
#include "radio_link/link_hooks.h"

namespace {

void NoLoad() {}
bool NoWrite() {
  return false;
}
void NoRefresh() {}
void NoText(const std::string&, int&) {}
void NoLevel() {}
bool NoChallenge() {
  return false;
}

}  // namespace

RadioLinkHooks LinkHooks{NoLoad, NoLoad, NoWrite, NoRefresh, NoText, NoLevel, NoChallenge};

void ResetRadioLinkHooks() {
  LinkHooks = RadioLinkHooks{NoLoad, NoLoad, NoWrite, NoRefresh, NoText, NoLevel, NoChallenge};
}
