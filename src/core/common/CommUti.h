#pragma once
// Shared stateless helpers. CommUti is a namespace so that each module can add its own members
// (the junk cleaner adds its location lists) while callers still write CommUti::member(...).
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace mm::CommUti {

// Size texts: decimal units (1 KB = 1000 bytes), two decimals, divisions in single precision.
std::string convertVolSpace(uint64_t bytes);
std::string longlongDiskSize(int64_t bytes);
std::string longlongConvertVolSpace(int64_t bytes);
// Reads a size text back; anything it cannot read (including " byte" texts) gives 0.
uint64_t volSpaceFromString(std::string_view text);

}  // namespace mm::CommUti

namespace mm {
std::string convertSize2String(uint64_t bytes);
}

// The members below are declared here and defined beside their subject in core/common.
#include <optional>
#include <vector>

namespace mm::CommUti {

// The login name from USER ("" when unset).
std::string userName();
// Whether a running application has exactly this bundle identifier.
bool isBelongRunningApp(std::string_view bundleIdentifier);
// Logical data length of a file, or of every non-folder entry of a folder tree; links are not followed
// (a link counts with its own length). Unreadable items count 0; thread-safe.
uint64_t sizeOfFileRef(const std::string& path);
// The emulated macOS version; 10, 0, 0 (logged) when it cannot be told. Null out-arguments are skipped.
void getSystemVersionMajor(int* major, int* minor, int* bugFix);
// major × 100 + minor: 10.15 → 1015, 11.6 → 1106.
int getSystemVersion();
// Folders where software is installed, home written out, user domain first; returned whether or not
// they exist.
std::vector<std::string> applicationPaths();
std::vector<std::string> widgetPaths();
std::vector<std::string> pluginPaths();
// Font names kept in the product information file ("FontLight", "FontRegular", "FontBold").
void writLightFont(const std::string& fontName);
void writRegularFont(const std::string& fontName);
void writBoldFont(const std::string& fontName);
std::optional<std::string> getLightFontName();
std::optional<std::string> getRegularFontName();
std::optional<std::string> getBoldFontName();
// Whether the vendor's home page answers within 5 seconds (blocks the caller meanwhile, unless stopped).
bool isCanBeUseNetWork(std::stop_token stop = {});

}  // namespace mm::CommUti

namespace mm {
// Whether the item itself (not what it points to) is a symbolic link.
bool isFileSymbolicLink(const std::string& path);
}  // namespace mm
