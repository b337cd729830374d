#pragma once
// One sub-command of mac-manager-cli: its arguments after the command name; answers the exit status.
#include <string>
#include <vector>

namespace mm::cli {

using Arguments = std::vector<std::string>;

int runTreeSize(const Arguments& args);
int runJunk(const Arguments& args);
int runTree(const Arguments& args);
int runDuplicates(const Arguments& args);
int runDisks(const Arguments& args);
int runUninstall(const Arguments& args);
int runLoginItems(const Arguments& args);
int runProcesses(const Arguments& args);
int runBrowser(const Arguments& args);
int runShred(const Arguments& args);
int runMonitor(const Arguments& args);
int runVolume(const Arguments& args);
int runQuick(const Arguments& args);

}  // namespace mm::cli
