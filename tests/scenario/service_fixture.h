// The service operations' test fixture: a model chosen, the simulated radio on the port, keys
// scripted at whole seconds and the supplied default images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/numbers.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "radio_link/initialize.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/service_tools.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"

inline constexpr int64_t Second = 1000000;

class Service : public HeadlessSession {
 protected:
  SimSerialDevice* Port = nullptr;

  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;  // every model is recognised
  }
  // The program set to `model` as the opening form leaves it, with the port open on a radio of
  // that model holding `fill` in every byte.
  SimRadio& Radio(int model, uint8_t fill = 0x5A) {
    UseModel(model);
    Port = &InstallTestRadio(model);
    for (uint8_t& b : Port->Radio.Memory) b = fill;
    OpenRadioPort();
    EXPECT_TRUE(Platform.Serial->IsOpen());
    return Port->Radio;
  }
  // The current model `current` with a radio of model `attached` on the port.
  SimRadio& Attach(int current, int attached) {
    UseModel(current);
    Port = &InstallTestRadio(attached);
    OpenRadioPort();
    EXPECT_TRUE(Platform.Serial->IsOpen());
    return Port->Radio;
  }
  SimRadio& Sim() { return Port->Radio; }
  void HoldImage(const std::vector<uint8_t>& image) {
    std::copy(image.begin(), image.end(), Sim().Memory);
  }
  // Keys at whole seconds from now.
  void Script(const std::vector<std::pair<int, int>>& keys) {
    const int64_t t0 = Clock.Now;
    for (const auto& [second, key] : keys) KeyAt(t0 + second * Second, key);
  }
  std::vector<uint8_t> DefaultImage(int model) {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
    std::string text;
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
    SimRadio parsed;
    EXPECT_TRUE(LoadSimRadioImage(parsed, text));
    return std::vector<uint8_t>(parsed.Memory, parsed.Memory + 256);
  }
  template <typename F>
  void RunScripted(F body) {
    try {
      body();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the operation waited for a key the script does not hold";
    }
  }
};
