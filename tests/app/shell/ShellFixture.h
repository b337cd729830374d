#pragma once
// A main window built from test modules whose "busy" flag a test sets, with fake user defaults and
// workspace and a private copy of the product information file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppDelegate.h"
#include "app/toolkit/ModuleHooks.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"
#include "support/TempFolder.h"

namespace mm::app::testing {

class TestModule : public ViewDelegate {
  public:
    explicit TestModule(int id) : id_(id), view_(new QLabel(QString::number(id))) {}
    ~TestModule() override {
        if (view_ && !view_->parent()) delete view_.data();
    }
    QWidget* getView() override { return view_; }
    int getViewID() const override { return id_; }
    bool isCanClick() const override { return canClick; }
    bool canClick = true;

  private:
    int id_;
    QPointer<QLabel> view_;  // owned by the window once it is placed there
};

// A private resources folder: the product information file (copied) and the pictures (linked).
class ResourcesCopy {
  public:
    ResourcesCopy();
    ~ResourcesCopy();
    const std::string& folder() const { return temp_.path(); }

  private:
    mm::testing::TempFolder temp_;
};

class ShellTest : public ::testing::Test {
  protected:
    // Starts the application as the process entry does (build the window, finish launching).
    std::unique_ptr<AppDelegate> launch(ModuleControllerFactory factory = {});
    // Factory making TestModules and remembering them in `modules`.
    ModuleControllerFactory testModules();

    ResourcesCopy resources;
    platform::ScopedFakeUserDefaults defaults;
    platform::ScopedFakeWorkspace workspace;
    std::vector<TestModule*> modules = std::vector<TestModule*>(10, nullptr);
};

}  // namespace mm::app::testing
