/*
 * Turns text from the Linux desktop into application identity: entry text is parsed into an id,
 * name and program, a process's names are looked up among such entries, and an environment block
 * is searched for a display. The tests share no state and work on literal data.
 */
#include <gtest/gtest.h>

#include "platform/linux/DesktopEntries.h"

namespace mm::platform::host {
namespace {

TEST(DesktopEntries, ApplicationEntriesGiveNameAndProgram) {
    struct Case {
        const char* text;
        const char* name;  // nullptr: not an application entry
        const char* program;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Firefox\nName[zh_CN]=火狐\nExec=/usr/lib/firefox/firefox "
         "%u\n",
         "Firefox", "firefox"},
        {"[Desktop Entry]\nType=Application\nName=Editor\nExec=env GDK_BACKEND=x11 \"/opt/my editor/edit\" "
         "%F\n",
         "Editor", "edit"},
        {"[Desktop Entry]\nName=Files\nExec=nautilus\nType=Application\n[Desktop Action new]\nExec=other\n",
         "Files", "nautilus"},
        {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://x.example\n", nullptr, nullptr},
        {"[Desktop Entry]\nType=Application\nName=Old\nExec=old\nHidden=true\n", nullptr, nullptr},
        {"[Desktop Entry]\nType=Application\nName=NoExec\n", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto entry = parseDesktopEntry("id", c.text);
        // A null name means parsing must give nothing; asserting this first keeps the code below
        // from dereferencing an empty optional.
        ASSERT_EQ(entry.has_value(), c.name != nullptr) << c.text;
        if (!entry) continue;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->program, c.program);
        EXPECT_EQ(entry->id, "id");
    }
}

TEST(DesktopEntries, ProcessIsMatchedByItsNamesInOrder) {
    const std::vector<DesktopEntry> entries = {{"org.gnome.Nautilus", "Files", "nautilus"},
                                               {"firefox-esr", "Firefox ESR", "firefox-esr"}};
    EXPECT_EQ(matchDesktopEntry(entries, {"firefox-esr", "", ""})->id, "firefox-esr");
    // python3 matches neither entry, so the next name decides: nautilus is the first entry's
    // program.
    EXPECT_EQ(matchDesktopEntry(entries, {"python3", "nautilus", "nautilus"})->id, "org.gnome.Nautilus");
    EXPECT_EQ(matchDesktopEntry(entries, {"bash", "bash", "bash"}), nullptr);
}

TEST(DesktopEntries, GraphicalSessionIsToldByTheDisplayVariables) {
    using namespace std::string_view_literals;
    EXPECT_TRUE(belongsToGraphicalSession("HOME=/root\0DISPLAY=:0\0"sv));
    EXPECT_TRUE(belongsToGraphicalSession("WAYLAND_DISPLAY=wayland-0"sv));
    // XDISPLAY contains the text DISPLAY=, so a match must begin where a variable begins. The sv
    // suffix keeps the embedded null bytes that separate the variables.
    EXPECT_FALSE(belongsToGraphicalSession("HOME=/root\0XDISPLAY=:0\0"sv));
    EXPECT_FALSE(belongsToGraphicalSession(""sv));
}

}  // namespace
}  // namespace mm::platform::host
