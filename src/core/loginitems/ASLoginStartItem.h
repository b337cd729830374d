#pragma once
// One row of the login-items screen.
#include <memory>
#include <string>

#include "core/common/ImageRef.h"

namespace mm {

struct ASLoginStartItem {
    std::string path;     // what the login item starts
    std::string name;     // the file manager's name for it
    std::string subName;  // its kind: the extension, after one trailing "/" is dropped
    ImageRef image;
    bool bIsSelected = false;
};

// Rows are kept and ticked by identity.
using ASLoginStartItemRef = std::shared_ptr<ASLoginStartItem>;

}  // namespace mm
