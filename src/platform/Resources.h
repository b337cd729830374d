#pragma once
// The application's resources folder: next to the executable ("resources/"), found also from the build tree.
#include <optional>
#include <string>
#include <string_view>

namespace mm::platform {

// The folder holding the resources; MM_RESOURCES overrides it (tests point it at a fixture copy).
std::string resourcesFolder();
// Path of the resource `name`.`type` ("StringMessage", "plist"); nullopt when it does not exist.
// Looked up directly in the folder, then in its "images" sub-folder (pictures are looked up by bare name).
std::optional<std::string> resourcePath(std::string_view name, std::string_view type);
// Makes resourcesFolder() answer `folder` (tests point it at a fixture copy); "" restores the normal lookup.
void setResourcesFolderOverride(std::string folder);

}  // namespace mm::platform
