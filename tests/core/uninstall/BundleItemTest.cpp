// Records built from bundles on disk: the information dictionary in every form real bundles have it
// (and some they should not), display names, and what a link does to it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/common/CommUti.h"
#include "core/uninstall/RelatedAppFilesScanner.h"
#include "core/uninstall/UninstallFixture.h"

namespace mm {
namespace {

using testing::InfoFormat;
using testing::UninstallFixture;

// One row of the table: info and format say what is written to disk, and the last four fields what
// must be read back. A nullopt means that the record holds no value at all, which is not the same
// as an empty text.
struct ItemCase {
    const char* what;
    const char* bundleName;
    plist::Dictionary info;
    InfoFormat format;
    const char* name;
    std::optional<std::string> bundleID;
    std::optional<std::string> version;
    bool system;
};

// The name comes from the bundle's folder without its extension, whatever the dictionary says, and
// bytes that are not valid UTF-8 are kept as they are. A system bundle needs more than "com.apple"
// at the start of its identifier: com.applesauce.x begins that way and is not one.
TEST(BundleItem, FieldsFromTheInformationDictionary) {
    // A value of the wrong type counts as missing and is not turned into text: the number 42 as
    // identifier and 1.5 as version both give nullopt.
    const std::vector<ItemCase> cases = {
        {"xml", "Foo Bar.app", UninstallFixture::appInfo("Foo Bar", "com.foo.bar", "2.1"), InfoFormat::Xml,
         "Foo Bar", "com.foo.bar", "2.1", false},
        {"binary", "Bin.app", UninstallFixture::appInfo("Bin", "org.bin", "3"), InfoFormat::Binary, "Bin",
         "org.bin", "3", false},
        {"system", "Safari.app", UninstallFixture::appInfo("Safari", "com.apple.Safari"), InfoFormat::Binary,
         "Safari", "com.apple.Safari", "1.0", true},
        {"almost system", "Apple.app", UninstallFixture::appInfo("Apple", "com.applesauce.x"),
         InfoFormat::Xml, "Apple", "com.applesauce.x", "1.0", false},
        {"no Info.plist", "Bare.app", {}, InfoFormat::None, "Bare", std::nullopt, std::nullopt, false},
        {"malformed", "Broken.app", {}, InfoFormat::Malformed, "Broken", std::nullopt, std::nullopt, false},
        {"keys missing",
         "Empty.app",
         {{"CFBundleName", plist::Value("Empty")}},
         InfoFormat::Xml,
         "Empty",
         std::nullopt,
         std::nullopt,
         false},
        {"keys of the wrong type",
         "Odd.app",
         {{"CFBundleIdentifier", plist::Value(42)}, {"CFBundleShortVersionString", plist::Value(1.5)}},
         InfoFormat::Binary,
         "Odd",
         std::nullopt,
         std::nullopt,
         false},
        {"not a dictionary at the top",
         "Array.app",
         {},
         InfoFormat::Xml,
         "Array",
         std::nullopt,
         std::nullopt,
         false},
        {"name not UTF-8", "Caf\xe9.app", UninstallFixture::appInfo("Cafe", "com.cafe"), InfoFormat::Xml,
         "Caf\xe9", "com.cafe", "1.0", false},
        {"plug-in", "Preview.qlgenerator", UninstallFixture::appInfo("P", "com.p"), InfoFormat::Xml,
         "Preview", "com.p", "1.0", false},
    };
    // One fixture serves all rows, so each row needs a bundle name of its own, or it would find
    // the files of an earlier one.
    UninstallFixture fx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = fx.root(std::string("Applications/") + c.bundleName);
        UninstallFixture::bundle(path, c.info, c.format);
        // The table can only hold dictionaries, so the file with an array at its top is written
        // here, over the one the fixture just made.
        if (std::string(c.what) == "not a dictionary at the top") {
            testing::writeAt(path + "/Contents/Info.plist", plist::toXml(plist::Value(plist::Array{"x"})));
        }
        const auto item = RelatedAppFilesScanner::getAppItemWithFilePath(path, 7);
        EXPECT_EQ(item->path, path);
        EXPECT_EQ(item->name, c.name);
        EXPECT_EQ(item->bundleID, c.bundleID);
        EXPECT_EQ(item->bundleVersion, c.version);
        EXPECT_EQ(item->isSystemApp, c.system);
        EXPECT_EQ(item->isSystemAppStr, c.system ? "YES" : "NO");
        EXPECT_EQ(item->image, ImageRef::fileIcon(path));
        // This call leaves the size empty. It is constructItem that fills in "0KB", and
        // aConstructItem that measures.
        EXPECT_EQ(item->size, "");
        EXPECT_FALSE(item->bIsGetSize || item->bIsSelected);
    }
}

TEST(BundleItem, SizeNowOrLater) {
    UninstallFixture fx;
    const std::string path = UninstallFixture::bundle(
        fx.root("Applications/S.app"), UninstallFixture::appInfo("S", "com.s"), InfoFormat::Xml, 2500000);
    // The dictionary counts towards the size of the bundle, and its length depends on how it was
    // written out. It is therefore read from disk and added to the 2500000 bytes of content.
    const auto infoBytes = std::filesystem::file_size(path + "/Contents/Info.plist");
    // Still "0KB" for a bundle of 2.5 million bytes, because constructItem leaves the measuring
    // for later.
    EXPECT_EQ(RelatedAppFilesScanner::constructItem(path, 0)->size, "0KB");
    EXPECT_EQ(RelatedAppFilesScanner::aConstructItem(path, 0)->size,
              CommUti::convertVolSpace(2500000 + infoBytes));
    // A missing path is measured as nothing and gives no error. Its text, "0.00 KB", differs from
    // the "0KB" of a record not yet measured.
    EXPECT_EQ(RelatedAppFilesScanner::getFileSizeItem(fx.root("missing")), "0.00 KB");
}

// A link is tried at each of three levels: the bundle, its Contents and its Info.plist. Reading
// com.other through one of them would show that it was followed. The size expected at the end is
// the length of the target's path, since that path is what a symbolic link holds.
TEST(BundleItem, LinksAreNotFollowedToAnotherDictionary) {
    UninstallFixture fx;
    const std::string other =
        UninstallFixture::bundle(fx.root("Other.app"), UninstallFixture::appInfo("Other", "com.other"));
    // A bundle that is itself a link, and one whose Contents (or Info.plist) is a planted link.
    const std::string linked = testing::linkAt(other, fx.root("Applications/Linked.app"));
    const std::string contents = fx.root("Applications/Contents.app");
    testing::linkAt(other + "/Contents", contents + "/Contents");
    const std::string info = fx.root("Applications/Info.app");
    testing::linkAt(other + "/Contents/Info.plist", info + "/Contents/Info.plist");
    for (const auto& path : {linked, contents, info}) {
        SCOPED_TRACE(path);
        const auto item = RelatedAppFilesScanner::getAppItemWithFilePath(path, 0);
        EXPECT_EQ(item->bundleID, std::nullopt);
        EXPECT_EQ(item->bundleVersion, std::nullopt);
    }
    // The link itself is what a removal would take: its size is the link's own.
    EXPECT_EQ(RelatedAppFilesScanner::aConstructItem(linked, 0)->size,
              CommUti::convertVolSpace(other.size()));
}

TEST(BundleItem, OversizedAndSpecialDictionariesAreNotRead) {
    UninstallFixture fx;
    const std::string big = UninstallFixture::bundle(fx.root("Applications/Big.app"), {}, InfoFormat::None);
    std::string bytes = plist::toXml(plist::Value(UninstallFixture::appInfo("Big", "com.big")));
    // The nine MiB of blanks go in front of the dictionary, where XML allows them. The file stays
    // well formed and has a valid identifier, so its length is the only reason not to read it.
    bytes.insert(bytes.find("<dict>"), std::string(9 * 1024 * 1024, ' '));
    testing::writeAt(big + "/Contents/Info.plist", bytes);
    EXPECT_EQ(RelatedAppFilesScanner::getAppItemWithFilePath(big, 0)->bundleID, std::nullopt);

    const std::string fifo = UninstallFixture::bundle(fx.root("Applications/Fifo.app"), {}, InfoFormat::None);
    // A plain open of a FIFO for reading waits for a writer, and none ever comes here. The record
    // has to be made without such a wait, or the test would not end.
    ASSERT_EQ(::mkfifo((fifo + "/Contents/Info.plist").c_str(), 0644), 0);
    EXPECT_EQ(RelatedAppFilesScanner::getAppItemWithFilePath(fifo, 0)->bundleID, std::nullopt);  // no hang
}

TEST(BundleItem, ACopyKeepsTextsAndClearsFlags) {
    AMAppItem item;
    // A new record starts with empty texts and no image, so code can tell a field that was never
    // filled in.
    EXPECT_TRUE(item.name.empty() && item.size.empty() && item.isSystemAppStr.empty() && item.image.isNull());
    item.name = "A";
    item.path = "/A.app";
    item.bundleID = "com.apple.a";
    item.bundleVersion = "1";
    item.isSystemApp = true;
    item.isSystemAppStr = "YES";
    item.size = "1.00 MB";
    item.bIsGetSize = item.bIsSelected = item.isLooseMatch = true;
    // Not a full copy: the texts and the date carry over, but the flags start again at false. The
    // copy of a system item thus has isSystemApp false while isSystemAppStr still reads "YES", so
    // the two can disagree.
    const auto copy = item.copyItem();
    EXPECT_EQ(copy->name, "A");
    EXPECT_EQ(copy->bundleID, "com.apple.a");
    EXPECT_EQ(copy->isSystemAppStr, "YES");
    EXPECT_EQ(copy->size, "1.00 MB");
    EXPECT_EQ(copy->date, item.date);
    EXPECT_FALSE(copy->isSystemApp || copy->bIsGetSize || copy->bIsSelected);
}

}  // namespace
}  // namespace mm
