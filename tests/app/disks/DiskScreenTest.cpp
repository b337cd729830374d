// The disk screen on a fake disk tool: its rows and buttons, the operations and their confirmations,
// first aid, and screenshots of the list and of the first-aid window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/disks/DiskViewController.h"
#include "app/disks/Texts.h"
#include "core/common/Dispatch.h"
#include "core/disks/FakeDiskTool.h"
#include "core/disks/VolumeMgr.h"

namespace mm::app {
namespace {

using mm::CVolumeMgr;
using plist::Array;
using plist::Dictionary;

// Builds the answer the fake tool gives about one volume. Some keys follow from the arguments: for
// "sdb1" the UUID is "UUID-sdb1" and the parent disk is "sdb", the first three characters, while a
// whole disk such as "sda" is its own parent. An ejectable volume is on USB, others on SATA. An
// empty mount point stands for an unmounted volume.
Dictionary volumeInfo(const std::string& id, const std::string& name, const std::string& type,
                      const std::string& mountPoint, bool ejectable, int64_t free) {
    return Dictionary{{"DeviceIdentifier", id},     {"VolumeName", name},         {"FilesystemName", type},
                      {"MountPoint", mountPoint},   {"Ejectable", ejectable},     {"TotalSize", int64_t{128'000'000'000}},
                      {"FreeSpace", free},          {"DiskUUID", "UUID-" + id},   {"BusProtocol", ejectable ? "USB" : "SATA"},
                      {"Writable", true},           {"ParentWholeDisk", id.substr(0, 3)}};
}

// Builds a screen that has already loaded three volumes, so each test starts from a filled list
// with the system volume selected. The tool records its calls and the queue has a manual clock,
// which lets tests check both what was asked of the tool and when.
struct DiskScreenTest : ::testing::Test {
    DiskScreenTest() {
        dispatch::installMainQueue(queue);
        // This state is static and shared by all the tests, and it can hold back a refresh.
        // Clearing it here and in the destructor keeps one test from blocking the first load of
        // the next.
        CVolumeMgr::changeIValue();
        // One disk without partitions and one with two. The screen turns them into five rows: a
        // header and sda, then a header, sdb1 and sdb2.
        tool.setList({Dictionary{{"DeviceIdentifier", "sda"}, {"Content", ""}},
                      Dictionary{{"DeviceIdentifier", "sdb"},
                                 {"Partitions", Array{Dictionary{{"DeviceIdentifier", "sdb1"}},
                                                      Dictionary{{"DeviceIdentifier", "sdb2"}}}}}});
        tool.setInfo("sda", volumeInfo("sda", "系统", "ext4", "/", false, 80'000'000'000));
        tool.setInfo("sdb1", volumeInfo("sdb1", "U 盘", "MS-DOS (FAT32)", "/media/me/U 盘", true, 30'000'000'000));
        tool.setInfo("sdb2", volumeInfo("sdb2", "备份", "ExFAT", "", true, 0));
        screen = std::make_unique<DiskViewController>(nullptr);
        // Dialogs are noted and not run, so no modal loop blocks the test; it reaches each window
        // through the screen's accessors and calls its button actions directly.
        screen->setDialogRunner([this](ModalWindow& dialog) { shown.push_back(&dialog); });
        screen->getView()->resize(760, 420);
        refresh();
    }
    ~DiskScreenTest() override {
        // The screen must go before the queue is taken out, since its jobs may still post while
        // they are being stopped.
        screen.reset();
        CVolumeMgr::changeIValue();
        dispatch::installMainQueue(nullptr);
    }
    // Runs the main queue until the refresh has been shown.
    void refresh() {
        // A guard may turn this request down. After a first load, call nextRefreshAllowed()
        // beforehand.
        screen->getallVolumes();
        settle();
    }
    // Runs the main queue until the operation, and the refresh it asks for, have been shown.
    void settle() {
        // The order matters: join the operation's job, then drain so its result is handled, which
        // may start a refresh. The loop serves that refresh while a scan is running and gives up
        // if no task comes within ten seconds. The last wait and drain pick up work started by
        // those deliveries.
        screen->waitForWork();
        queue->drain();
        while (screen->inventory().isScanV() && queue->waitForTask(std::chrono::seconds(10))) queue->drain();
        screen->waitForWork();
        queue->drain();
    }
    // Two guards stand between a test and another load: one runs on the queue's clock and is
    // passed by advancing two seconds, the other is the static state of CVolumeMgr.
    void nextRefreshAllowed() {
        queue->advance(std::chrono::seconds(2));
        CVolumeMgr::changeIValue();
    }
    // Looks at the selected row, as the other rows have no buttons and would give null.
    QPushButton* button(RowAction action) { return screen->rowView(screen->selectIndex())->button(action); }
    // Gives an empty list when the tool has not been called, so a comparison fails cleanly where
    // back() on an empty vector would be undefined.
    std::vector<std::string> lastCall() { return tool.calls().empty() ? std::vector<std::string>{} : tool.calls().back(); }

    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    testing::FakeDiskTool tool;
    std::unique_ptr<DiskViewController> screen;
    // Borrowed pointers to the dialogs; they may dangle once the screen replaces or destroys a
    // window.
    std::vector<ModalWindow*> shown;
};

TEST_F(DiskScreenTest, RowsAreGroupedAndTheSelectedRowShowsItsButtons) {
    ASSERT_EQ(screen->numberOfRows(), 5);  // header, 系统, header, U 盘, 备份
    EXPECT_EQ(screen->rowView(0)->findChild<QLabel*>("Type")->text(),
              QString::fromUtf8(diskstexts::kInternalDisks));
    EXPECT_EQ(screen->rowView(2)->findChild<QLabel*>("Type")->text(),
              QString::fromUtf8(diskstexts::kExternalDisks));
    // Row 0 is a header, so the initial selection falls on the first real volume.
    EXPECT_EQ(screen->selectIndex(), 1);
    // The selected row is twice as high, 88 against 44, to make room for its buttons.
    EXPECT_EQ(screen->rowHeight(1), 88);
    EXPECT_EQ(screen->rowHeight(3), 44);
    EXPECT_EQ(screen->rowView(1)->iconName(), "ic_disk_os");
    EXPECT_EQ(screen->rowView(3)->iconName(), "ic_disk_out");
    EXPECT_EQ(screen->rowView(3)->button(RowAction::Rename), nullptr);  // only the selected row has buttons

    // The system volume: no format, no eject, no mount; it can be renamed, opened and checked.
    EXPECT_FALSE(button(RowAction::Format)->isEnabled());
    EXPECT_FALSE(button(RowAction::Eject)->isEnabled());
    EXPECT_FALSE(button(RowAction::Mount)->isEnabled());
    EXPECT_TRUE(button(RowAction::Rename)->isEnabled());
    EXPECT_TRUE(button(RowAction::Open)->isEnabled());
    EXPECT_TRUE(button(RowAction::FirstAid)->isEnabled());

    EXPECT_FALSE(screen->selectRow(2));  // a header is refused
    EXPECT_EQ(screen->selectIndex(), 1);
    ASSERT_TRUE(screen->selectRow(4));  // the unmounted stick
    EXPECT_EQ(button(RowAction::Mount)->text(), QString::fromUtf8(diskstexts::kMount));
    EXPECT_TRUE(button(RowAction::Mount)->isEnabled());
    EXPECT_FALSE(button(RowAction::Open)->isEnabled());
    EXPECT_FALSE(button(RowAction::Rename)->isEnabled());
    ASSERT_TRUE(screen->selectRow(3));
    EXPECT_EQ(button(RowAction::Mount)->text(), QString::fromUtf8(diskstexts::kUnmount));

    const auto summaries = screen->allVolumeArr();
    // Headers are rows but not volumes: five rows, three summaries.
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].mountPoint, "/");
    // 80'000'000'000 bytes read as 80.00 GB, so a gigabyte here is 10^9 bytes.
    EXPECT_EQ(summaries[0].volumeFreeSize, "80.00 GB");
}

TEST_F(DiskScreenTest, ARenameTheToolRefusesLeavesTheRowAndSaysSo) {
    ASSERT_TRUE(screen->selectRow(3));
    screen->showRenameWindow();
    ASSERT_TRUE(screen->renameVC());
    EXPECT_EQ(screen->renameVC()->inputName()->text(), QString::fromUtf8("U 盘"));
    // The volume is FAT32, whose labels hold at most 11 characters. The 17 typed are cut to
    // "seventeen-l" and put in upper case before the tool sees them.
    screen->renameVC()->inputName()->setText("seventeen-letters");
    screen->renameVC()->okButtonAction();
    settle();
    // The rename addresses the volume by its UUID, not by its device name.
    EXPECT_EQ(lastCall(), (std::vector<std::string>{"rename", "UUID-sdb1", "SEVENTEEN-L"}));
    EXPECT_EQ(screen->rowView(3)->nameText(), "SEVENTEEN-L");
    EXPECT_EQ(screen->selectVolume()->volumeMountPoint, "/media/me/U 盘");  // this host keeps its folder

    // From here on the tool reports failure: the row must keep the earlier name, and the notice
    // names both the old and the refused one.
    tool.setExitStatus(1);
    screen->showRenameWindow();
    screen->renameVC()->inputName()->setText("OTHER");
    screen->renameVC()->okButtonAction();
    settle();
    EXPECT_EQ(screen->rowView(3)->nameText(), "SEVENTEEN-L");
    EXPECT_EQ(screen->noticeText(), QString::fromUtf8(diskstexts::kRenameFailed).arg("SEVENTEEN-L", "OTHER"));
}

TEST_F(DiskScreenTest, FormattingAsksFirstAndErasesOnlyTheChosenVolume) {
    ASSERT_TRUE(screen->selectRow(3));
    screen->formatButtonAction();
    auto* confirm = screen->makeSureFormatVC();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->headingText(), QString::fromUtf8("格式化'U 盘'?"));
    EXPECT_TRUE(confirm->typeButton()->isEnabled());
    EXPECT_EQ(tool.callsOf("eraseVolume"), 0u);  // nothing is erased before the confirmation

    // Entry 2 appears under one name in the window and goes to the tool under another, "Journaled
    // HFS+".
    confirm->selectFormatbyType(2);
    EXPECT_EQ(confirm->typeText(), QString::fromUtf8("Mac OS扩展"));
    // An empty name is not passed on; the tool receives "NEW" in its place.
    confirm->nameField()->setText("");
    confirm->okButtonAction();
    EXPECT_TRUE(confirm->showsProgress());
    settle();
    EXPECT_EQ(lastCall(), (std::vector<std::string>{"eraseVolume", "Journaled HFS+", "NEW", "sdb1"}));
    // The closing window comes a second after the erase has ended, so the clock has to move before
    // formatEndVC() is looked at.
    queue->advance(std::chrono::seconds(1));
    ASSERT_TRUE(screen->formatEndVC());
    EXPECT_EQ(screen->formatEndVC()->messageText(), QString::fromUtf8(diskstexts::kFormatDone));

    // Same path with a failing tool: the closing window still appears, with the other message.
    tool.setExitStatus(1);
    screen->formatButtonAction();
    screen->makeSureFormatVC()->okButtonAction();
    settle();
    queue->advance(std::chrono::seconds(1));
    EXPECT_EQ(screen->formatEndVC()->messageText(), QString::fromUtf8(diskstexts::kFormatFailed));
}

TEST_F(DiskScreenTest, AFormatConfirmedAfterTheListChangedErasesNothing) {
    ASSERT_TRUE(screen->selectRow(3));
    screen->formatButtonAction();
    // Meanwhile the stick was pulled and the list refreshed without it.
    tool.setList({Dictionary{{"DeviceIdentifier", "sda"}, {"Content", ""}}});
    // Without this the guards could swallow the refresh, and the pulled stick would still be
    // listed.
    nextRefreshAllowed();
    refresh();
    // Comparing the total number of calls shows that the late confirmation reached the tool in no
    // form at all, not just without an erase.
    const size_t before = tool.calls().size();
    screen->makeSureFormatVC()->okButtonAction();
    settle();
    EXPECT_EQ(tool.calls().size(), before);
    EXPECT_EQ(screen->noticeText(), QString::fromUtf8(diskstexts::kVolumeChanged));
}

TEST_F(DiskScreenTest, AnApfsVolumeIsReCreatedAsApfsWhateverTheType) {
    // Replaces the answer for sdb1, which takes effect with the refresh below; row 3 is then an
    // APFS volume.
    tool.setInfo("sdb1", volumeInfo("sdb1", "Mac", "APFS", "/Volumes/Mac", true, 5));
    nextRefreshAllowed();
    refresh();
    ASSERT_TRUE(screen->selectRow(3));
    screen->formatButtonAction();
    // The type cannot be chosen for APFS.
    EXPECT_FALSE(screen->makeSureFormatVC()->typeButton()->isEnabled());
    screen->makeSureFormatVC()->nameField()->setText("Fresh");
    screen->makeSureFormatVC()->okButtonAction();
    settle();
    const auto calls = tool.calls();
    // Two steps in this order: the new name is set by a rename, then the volume is reformatted by
    // device name. No type is passed, and the typed "Fresh" keeps its case.
    EXPECT_EQ(calls[calls.size() - 2], (std::vector<std::string>{"rename", "UUID-sdb1", "Fresh"}));
    EXPECT_EQ(calls.back(), (std::vector<std::string>{"reformat", "sdb1"}));
}

TEST_F(DiskScreenTest, MountingAsksTheToolThenRefreshes) {
    ASSERT_TRUE(screen->selectRow(4));
    const size_t lists = tool.callsOf("list");
    queue->advance(std::chrono::seconds(1));  // past the listing guard; the refresh guard is cleared by the operation
    screen->mountButtonAction();
    settle();
    // Four calls follow the mount, which fits the refresh: one list and one info for each of the
    // three volumes.
    EXPECT_EQ(tool.calls()[tool.calls().size() - 5], (std::vector<std::string>{"mount", "sdb2"}));
    EXPECT_EQ(tool.callsOf("list"), lists + 1);
    tool.setExitStatus(1);
    // Selects the mounted stick for the second half, in which the tool refuses to eject it.
    ASSERT_TRUE(screen->selectRow(3));
    screen->ejectButtonAction();
    settle();
    EXPECT_EQ(lastCall(), (std::vector<std::string>{"eject", "UUID-sdb1"}));
    EXPECT_EQ(screen->noticeText(),
              QString::fromUtf8(diskstexts::kEjectFailed).arg(QString::fromUtf8("U 盘")));
    // A refused eject removes no row.
    EXPECT_EQ(screen->numberOfRows(), 5);
}

TEST_F(DiskScreenTest, FirstAidStreamsTheOutputAndTellsTheVerdict) {
    tool.setFirstAidOutput("Started file system verification on sdb1\nThe volume appears to be OK\n");
    ASSERT_TRUE(screen->selectRow(3));
    screen->aidtButAction();
    ASSERT_TRUE(screen->fristAidVC());
    EXPECT_EQ(screen->fristAidVC()->questionText(), QString::fromUtf8("在“U 盘”上运行急救？"));
    screen->fristAidVC()->checkButAction();
    ASSERT_TRUE(screen->showAidVC());
    // The window cannot be completed until the run has ended.
    EXPECT_FALSE(screen->showAidVC()->canComplete());
    queue->advance(std::chrono::seconds(1));  // the run starts a second after the window
    settle();
    auto* output = screen->showAidVC();
    EXPECT_EQ(output->progressValue(), 100);
    EXPECT_TRUE(output->canComplete());
    // The verdict is added as the last line, after the tool's own output.
    EXPECT_EQ(output->allShowStrArr().back(),
              QString::fromUtf8(diskstexts::kVerdictGood).arg(QString::fromUtf8("U 盘")));
    EXPECT_EQ(tool.calls().back(), (std::vector<std::string>{"verifyvolume", "/Volumes/U 盘/"}));

    // Screenshots of the list with its selected row and of the first-aid window.
    const QString folder = QString::fromUtf8(MM_BIN_DIR "/../screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(screen->getView()->grab().save(folder + "/disks-list.png"));
    output->show();
    // Lets Qt handle the pending show and layout events before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(output->grab().save(folder + "/disks-first-aid.png"));
    output->hide();

    tool.setExitStatus(1);
    // The second argument is the error text. The verdict quotes it without the leading "diskutil:
    // " and the line break.
    tool.setFirstAidOutput("checking\n", "diskutil: the repair of sdb1 failed (fsck exit code 4)\n");
    screen->aidtButAction();
    screen->fristAidVC()->repaireButAction();
    queue->advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(
        screen->showAidVC()->allShowStrArr().back(),
        QString::fromUtf8(diskstexts::kVerdictFailed).arg("the repair of sdb1 failed (fsck exit code 4)"));
    // Progress reaches 100 after a failure as well, so it says the run is over, not that it went
    // well.
    EXPECT_EQ(screen->showAidVC()->progressValue(), 100);
}

TEST_F(DiskScreenTest, RowHeightsOfTheFirstAidOutput) {
    EXPECT_EQ(ShowAidViewControllrt::rowHeightFor("short"), 20);
    // 600 characters have to wrap. The exact height depends on the font, so there is just a lower
    // bound, well above the 20 of a single line.
    const int two = ShowAidViewControllrt::rowHeightFor(QString("word ").repeated(120));
    EXPECT_GE(two, 36);
}

TEST_F(DiskScreenTest, AScreenDestroyedWhileItsListLoadsGetsNothing) {
    // Needed for the test to mean anything: otherwise the guard could refuse the load, and no job
    // would be running when the screen goes.
    nextRefreshAllowed();
    screen->getallVolumes();
    screen.reset();  // its jobs are stopped and joined; what they deliver is dropped
    queue->drain();
    SUCCEED();
}

}  // namespace
}  // namespace mm::app
