#pragma once
// A stand-in disk tool for the engine's tests: a script named diskutil in a folder that the test makes
// the resources folder, so the command runners find it first. It answers "list" and "info" from
// property lists the test writes, records every call's arguments, and ends other verbs with the status
// the test sets.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/PropertyList.h"
#include "platform/Resources.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"

namespace mm::testing {

class FakeDiskTool {
  public:
    FakeDiskTool() {
        const std::string script = folder_.write("diskutil", R"SH(#!/bin/sh
d="$(dirname "$0")"
for a in "$@"; do printf '%s\037' "$a"; done >> "$d/calls"
printf '\036' >> "$d/calls"
case "$1" in
  list) cat "$d/list.plist" 2>/dev/null ;;
  info) f="$d/info/$(basename "$3").plist"; [ -f "$f" ] && cat "$f" ;;
  verifyvolume|repairvolume) [ -f "$d/output" ] && cat "$d/output"; [ -f "$d/error" ] && cat "$d/error" >&2
    [ -f "$d/hang" ] && exec sleep 600 ;;
esac
exit "$(cat "$d/status" 2>/dev/null || echo 0)"
)SH");
        ::chmod(script.c_str(), 0755);
        folder_.write("StringMessage.plist", plist::toXml(plist::Dictionary{}));
        platform::setResourcesFolderOverride(folder_.path());
        // The runners' output files go to a folder of this test's own.
        environment_->tmp = folder_.folder("tmp");
        ::chmod(environment_->tmp.c_str(), 0700);
        if (const char* path = std::getenv("PATH")) environment_->variables["PATH"] = path;
    }
    ~FakeDiskTool() { platform::setResourcesFolderOverride(""); }

    void setList(const plist::Array& disks) {
        folder_.write("list.plist", plist::toXml(plist::Dictionary{{"AllDisksAndPartitions", disks}}));
    }
    void setListBytes(const std::string& bytes) { folder_.write("list.plist", bytes); }
    void setInfo(const std::string& device, const plist::Dictionary& info) {
        folder_.write("info/" + device + ".plist", plist::toXml(info));
    }
    void setInfoBytes(const std::string& device, const std::string& bytes) {
        folder_.write("info/" + device + ".plist", bytes);
    }
    void setExitStatus(int status) { folder_.write("status", std::to_string(status)); }
    // Verifying and repairing go on after their output until the tool is ended.
    void setHangsAfterOutput() { folder_.write("hang", ""); }
    void setFirstAidOutput(const std::string& output, const std::string& error = {}) {
        folder_.write("output", output);
        if (!error.empty()) folder_.write("error", error);
    }

    // Every call so far, each as its list of arguments.
    std::vector<std::vector<std::string>> calls() const {
        std::ifstream in(folder_ / "calls", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::vector<std::string>> all;
        std::string record;
        std::stringstream records(text.str());
        while (std::getline(records, record, '\036')) {
            std::vector<std::string> args;
            std::string arg;
            std::stringstream fields(record);
            while (std::getline(fields, arg, '\037')) args.push_back(arg);
            all.push_back(args);
        }
        return all;
    }
    size_t callsOf(const std::string& verb) const {
        size_t n = 0;
        for (const auto& call : calls()) n += !call.empty() && call[0] == verb;
        return n;
    }
    const TempFolder& folder() const { return folder_; }
    platform::FakeEnvironment& environment() { return environment_.get(); }

  private:
    TempFolder folder_;
    platform::ScopedFakeEnvironment environment_;
};

}  // namespace mm::testing
