#pragma once
// A night light that only writes down what it was asked, in order: "setStrength 0.5 commit",
// "setEnabled yes".
#include <memory>
#include <string>
#include <vector>

#include "platform/BlueLightClient.h"

namespace mm::platform {

class FakeBlueLightClient final : public BlueLightClient {
  public:
    explicit FakeBlueLightClient(std::shared_ptr<std::vector<std::string>> calls);
    bool setStrength(float strength, bool commit) override;
    bool setEnabled(bool enabled) override;

  private:
    std::shared_ptr<std::vector<std::string>> calls_;
};

}  // namespace mm::platform
