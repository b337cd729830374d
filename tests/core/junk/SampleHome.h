#pragma once
// The sample Mac-like home of scripts/make-sample-home.sh, built in a fresh folder, with the fake
// environment pointed at it.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/removal/FileHelpers.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeWorkspace.h"

namespace mm::testing {

struct SampleHome {
    SampleHome() {
        const std::string command = std::string(MM_SOURCE_DIR) + "/scripts/make-sample-home.sh '" +
                                    folder.path() + "/s' sample >/dev/null";
        built = std::system(command.c_str()) == 0;
        root = folder.path() + "/s/root";
        home = folder.path() + "/s/home/sample";
        env->homeFolder = home;
        env->root = root;
        env->login = "sample";
        env->uid = ::getuid();
        env->variables["USER"] = "sample";
        env->tmp = folder.path();
    }
    // The environment for a child process (the command-line tool).
    std::string shellEnvironment() const {
        return "MM_ROOT='" + root + "' HOME='" + home + "' USER=sample TMPDIR='" + folder.path() + "'";
    }

    TempFolder folder;
    platform::ScopedFakeEnvironment env;
    platform::ScopedFakeWorkspace workspace;
    bool built = false;
    std::string root;
    std::string home;
};

}  // namespace mm::testing
