#pragma once
// One node of the junk result: a category (with its items) or one item. Sizes are held as size texts;
// whoever needs a number reads the text back (CommUti::volSpaceFromString).
#include <memory>
#include <string>
#include <vector>

#include "core/common/ImageRef.h"

namespace mm {

struct TCTreeNode {
    ImageRef image;
    std::string size;
    std::string path;     // an item's full path; empty for a category
    std::string beneath;  // the folder the item was reached from; its removal follows no link below it
    int selectState = 1;  // 1 selected, 0 not
    std::string title;
    std::string subTitle;
    std::vector<std::string> children;                        // a category's item paths, in discovery order
    std::vector<std::shared_ptr<TCTreeNode>> detailChildren;  // the item nodes, in the same order
};

using TCTreeNodeRef = std::shared_ptr<TCTreeNode>;

}  // namespace mm
