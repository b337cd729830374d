#pragma once
// A volume list that answers what a test sets.
#include "platform/Volumes.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeVolumes final : public Volumes {
  public:
    MountTable table{"fake mount table", true, {}};
    MountTable mountTable() const override { return table; }
};

using ScopedFakeVolumes = ScopedFake<FakeVolumes, Volumes, setVolumes>;

}  // namespace mm::platform
